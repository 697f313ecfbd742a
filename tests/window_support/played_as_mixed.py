#!/usr/bin/env python3
"""Checks that the audio device played what the mixer made: the device's recording (SDL's disk
driver) is silence while the device waited for the mixer to start, then every byte of the
mixer's own recording (HAULAGE_SOUND_RECORD), from its first buffer on.

Usage: played_as_mixed.py DEVICE.raw MIX.raw BYTES
  BYTES  how much of the mixer's recording must be found (the drive's frames; the buffers
         mixed after the last frame as the game closes are left out)
Prints what is wrong and exits 1 when the device played anything else."""
import sys

BUFFER_BYTES = 1024 * 4  # 16-bit stereo


def main():
    device = open(sys.argv[1], 'rb').read()
    mix = open(sys.argv[2], 'rb').read()
    size = int(sys.argv[3])
    if len(mix) < size:
        print(f'the mixer recorded {len(mix)} bytes, fewer than {size}')
        return 1
    at = device.find(mix[:size])
    if at < 0:
        print('the device did not play the mixer\'s buffers in their order')
        return 1
    if at % BUFFER_BYTES or any(device[:at]):
        print(f'the device played something else before the mixer\'s first buffer (at byte {at})')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
