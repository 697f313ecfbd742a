/*
 * Plays the music bar's animations with its arrow, and lets the player pick, start and pause one
 * of four songs. The next and previous handlers only move musicbtncounter and leave the rest to
 * MusicState, which loads the song and obeys MusicStatus, the flag that the play and pause
 * handlers set.
 */
#include <glm/glm.hpp>

#include "driving/game_play.h"
#include "platform/anim/animator.h"
#include "platform/scene/context.h"
#include "platform/scene/object.h"
#include "platform/scene/world.h"
#include "platform/time/clock.h"
#include "platform/ui/widgets.h"

namespace {

constexpr double kMusicArrowDelayToggle = 1.4;
constexpr double kMusicArrowDelayClose = 1.2;
constexpr glm::vec3 kMusicArrowAxis{0.0f, 0.0f, 1.0f};

void set_interactable(hl::ObjectRef button, bool on) { button->get<hl::Button>()->interactable = on; }

}  // namespace

void GamePlay::MusicHandlerBtn() {
  musicbase->play(Music ? "MusicBhrAnim" : "MusicAndrAnim");
  Music = !Music;
  invoke("MusicArrowAnim", kMusicArrowDelayToggle);
}

// Unlike MusicHandlerBtn this does not toggle: Music ends false whatever it was, so the next
// toggle plays MusicAndrAnim.
void GamePlay::MusicBarWapis() {
  musicbase->play("MusicBhrAnim");
  invoke("MusicArrowAnim", kMusicArrowDelayClose);
  Music = false;
}

void GamePlay::MusicArrowAnim() {
  MusicArrow->scene_object().rotate(kMusicArrowAxis, static_cast<float>(180.0 * context().clock.scale()));
}

void GamePlay::MusicNextBtn() {
  ++musicbtncounter;
  MusicState();
}

void GamePlay::MusicPreviousBtn() {
  --musicbtncounter;
  MusicState();
}

// An index outside 0 to 3 changes nothing. Song 0 disables the left button and song 3 the right
// one, so neither can step past the ends.
void GamePlay::MusicState() {
  const hl::AudioClip* songs[] = {&Music1, &Music2, &Music3, &Music4};
  constexpr int kSongs = 4;
  if (musicbtncounter < 0 || musicbtncounter >= kSongs) return;
  set_interactable(MusicLeftBtn, musicbtncounter > 0);
  set_interactable(MusicRightBtn, musicbtncounter < kSongs - 1);
  MusicSound->stop();
  MusicSound->set_clip(*songs[musicbtncounter]);
  // Changing songs while paused must not start the sound.
  if (MusicStatus)
    MusicSound->play();
  else
    MusicSound->pause();
}

void GamePlay::MusicPlayBtn() {
  MusicStatus = true;
  MusicSound->play();
  MusicPlay->set_active(false);
  MusicPause->set_active(true);
}

void GamePlay::MusicPauseBtn() {
  MusicStatus = false;
  MusicSound->pause();
  MusicPlay->set_active(true);
  MusicPause->set_active(false);
}

void GamePlay::SongPlay() {
  hl::SoundSource* songs = context().world.find_with_tag("Songs")->get<hl::SoundSource>();
  songs->set_enabled(playpause);
  playpause = !playpause;
}
