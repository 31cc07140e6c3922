#pragma once

// Set while the introduction movie plays (either form): the window stays where it is and the
// system cursor is left alone.
extern bool introMoviePlaying;

// Plays "music\intro.wve" with its subtitles, or the fallback "music\intro.avi"; a key press or
// a click skips it. Music is off while it plays.
void PlayIntroMovie();
void PlayIntroAvi();
// The record of the last playback (tests read what it did).
struct QmMovieParams;
const QmMovieParams& LastIntroMovie();
struct AviPlaybackResult;
const AviPlaybackResult& LastIntroAvi();
