/*
 * Logs the start of the object reference list; keeps no state.
 */
#include "world/ObjectRefList.h"

#include "core/NVReport.h"

void InitObjectRefList() { NVReport::message("InitObjectRefList: begin.\n"); }

void FreeObjectRefList() {}
