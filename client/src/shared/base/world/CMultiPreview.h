#pragma once

// The house placement preview: a multi the player is placing, drawn under the pointer.
class CMultiPreview {
public:
    CMultiPreview();
    ~CMultiPreview();
    void Cancel();
    int loaded = 0;
};

extern CMultiPreview* pMultiPreview;
