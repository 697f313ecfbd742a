"""The command line the content generators share: write a data folder's files, or check them.

`python3 make_X.py` writes data/FOLDER, `python3 make_X.py DIR` writes DIR instead, and
`python3 make_X.py --check` fails unless data/FOLDER holds exactly what the script writes now.
"""
import os
import sys
import tempfile


def main(folder, write_all, script):
    """`write_all(out)` writes every file into `out` and returns their names."""
    here = os.path.dirname(os.path.abspath(script))
    data = os.path.join(here, '..', 'data', folder)
    name = os.path.basename(script)
    if sys.argv[1:] == ['--check']:
        # An edit of the script that was not run, or a hand edit of a file, fails here.
        with tempfile.TemporaryDirectory() as out:
            stale = [f for f in write_all(out)
                     if not os.path.exists(os.path.join(data, f)) or
                     open(os.path.join(out, f), 'rb').read() != open(os.path.join(data, f), 'rb').read()]
        for f in stale:
            print('data/' + folder + '/' + f + ' differs from what ' + name + ' writes: run it')
        if stale:
            sys.exit(1)
        print('data/' + folder + ' matches ' + name)
        return
    write_all(sys.argv[1] if len(sys.argv) > 1 else data)
