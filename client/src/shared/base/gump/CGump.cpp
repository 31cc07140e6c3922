#include "gump/CGump.h"

#include "core/MemoryManager.h"
#include "gump/CGumpManager.h"

CGump::CGump() : validityWord(MemoryManager::VALID_OBJECT_BIT_PATTERN) {
    MemoryManager::registerObject(this, &validityWord);
}

CGump::~CGump() {
    CGumpManager::OnGumpDestroyed(this);
    while (firstChild) delete firstChild; // each child unlinks itself
    CGumpManager::Unlink(this);
    validityWord = 0;
    MemoryManager::unregisterObject(this);
}
