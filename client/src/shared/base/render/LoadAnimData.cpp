#include "render/LoadAnimData.h"

#include "core/NVReport.h"

void LoadAnimData() { NVReport::message("LoadAnimData: begin.\n"); }
