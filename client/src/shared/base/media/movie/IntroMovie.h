#pragma once

// Set while the introduction movie plays (either form): the window keeps its size and the
// system cursor is left alone. The window procedure's own name for the same flag is
// `introPlaying` (core/Globals.h).
extern int& introMoviePlaying;

// Plays "music\intro.wve" with its subtitles, or the fallback "music\intro.avi"; a key press or
// a click skips it. Music is off while it plays.
void PlayIntroMovie();
void PlayIntroAvi();
// The record of the last playback (tests read what it did).
struct QmMovieParams;
const QmMovieParams& LastIntroMovie();
struct AviPlaybackResult;
const AviPlaybackResult& LastIntroAvi();
