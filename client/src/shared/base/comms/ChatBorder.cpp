/*
 * Draws a border strip for a chat window by repeating one piece of gump art along its length,
 * across or down, in a bitmap that Place rebuilds.
 */
#include "comms/ChatBorder.h"

#include <algorithm>

#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "render/SpanOps.h"

ChatBorder::ChatBorder(CGump* owner) : ChatControl(0, 0, nullptr, nullptr, 1, 1, 1) {
    name = "ChatBorder";
    CGumpManager::AddGump(this, owner, 0);
}

void ChatBorder::Place(int vertical, int art, int px, int py, int length) {
    x = normalX = px;
    y = normalY = py;
    int aw = 0, ah = 0;
    GetGumpArtSize(art, &aw, &ah);
    length = std::max(length, 1);
    width = std::max(vertical ? aw : length, 1);
    height = std::max(vertical ? length : ah, 1);
    pitch = width;
    FreeBMP(frames[0].pBMP);
    BMP* bmp = CreateBMP(width, height);
    frames[0].pBMP = bmp;
    curFrame = 0;
    // Art without a size would make the step below 0 and the loop endless.
    if (!bmp || aw <= 0 || ah <= 0) return;
    // Every copy is cut to the strip, which clips the last one.
    const int step = vertical ? ah : aw;
    // Art 16 pixels wide on a length of 40 is drawn at 0, 16 and 32, the last copy cut to 8.
    for (int at = 0; at < length; at += step)
        DrawGumpArt(SpanCopy, art, vertical ? 0 : at, vertical ? at : 0, bmp->pixels(), width, height);
}
