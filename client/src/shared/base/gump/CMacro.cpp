#include "gump/CMacro.h"

#include "core/CApp.h"
#include "core/NVReport.h"

int lastMacroRun = -1;
int macroRuns = 0;

void CApp::LoadMacros() {
    // No key-name or macro file is read yet: the list stays as it is.
}

void CApp::RunMacro(int index) {
    lastMacroRun = index;
    ++macroRuns;
}

void CApp::UpdateMacro() {
    // The frame tick counts the wait down; no macro steps run yet.
}

void CApp::SaveMacros() {
    // Nothing is read yet, so nothing is written back.
}
