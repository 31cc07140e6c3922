#pragma once

// Loads the animation data table (animdata.mul).
void LoadAnimData();
