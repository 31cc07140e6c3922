#include "world/CMultiPreview.h"

CMultiPreview* pMultiPreview = nullptr;

CMultiPreview::CMultiPreview() = default;
CMultiPreview::~CMultiPreview() = default;
void CMultiPreview::Cancel() { loaded = 0; }
