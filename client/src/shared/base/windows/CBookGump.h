#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gump/CGump.h"

// One place of a book's page table.
struct BookPage {
    int lineCount = 0;
    char lines[20][80] = {};
};

// The book window (least form: what it holds and its repaints). A writable book holds one
// place per page, a read-only one the two pages on view. Places are made on first use, so a
// large page count costs nothing until pages arrive.
class CBookGump : public CGump {
public:
    CBookGump(int gx, int gy, int art, CDrawItem* book, const char* titleText, const char* authorText, int pages,
              int writableFlag, int titleFlagValue)
        : title(titleText ? titleText : ""), author(authorText ? authorText : ""), pageCount(pages),
          writable(writableFlag), titleFlag(titleFlagValue) {
        x = gx;
        y = gy;
        artId = art;
        object = book;
        name = "book gump";
        places.resize(writable ? size_t(pageCount) : 2);
    }
    bool IsBookGump() const override { return true; }
    void Redraw() { ++redraws; }
    int PlaceCount() const { return int(places.size()); }
    // The place, made when first asked for; null outside the table.
    BookPage* Place(int index) {
        if (index < 0 || index >= PlaceCount()) return nullptr;
        if (!places[size_t(index)]) places[size_t(index)] = std::make_unique<BookPage>();
        return places[size_t(index)].get();
    }
    const BookPage* PlaceIfMade(int index) const {
        return index < 0 || index >= PlaceCount() ? nullptr : places[size_t(index)].get();
    }

    std::string title;
    std::string author;
    int pageCount = 0;
    int writable = 0;
    int titleFlag = 0;
    int firstPageOnView = 0;
    int redraws = 0;
    std::vector<std::unique_ptr<BookPage>> places;
};
