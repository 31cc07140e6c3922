#pragma once

// The link to the local messenger program. Until the link is built it holds no socket and its
// poll does nothing.
class CGMSSock {
public:
    CGMSSock();
    ~CGMSSock();
    void Poll();
    int handle = -1;
    static inline int polls = 0;
};

extern CGMSSock* pGMSSock;
