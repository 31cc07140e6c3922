#include "windows/WalkPathStep.h"

void StepWalkPath() {}
void LinkWalkPath() {}
