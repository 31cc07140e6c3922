#include "net/CGMSSock.h"

CGMSSock* pGMSSock = nullptr;

CGMSSock::CGMSSock() = default;
CGMSSock::~CGMSSock() = default;
void CGMSSock::Poll() { ++polls; }
