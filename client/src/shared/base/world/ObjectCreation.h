#pragma once
#include <cstdint>

class CDynamicObj;
class CMobile;

// A new item of the kind its graphic asks: graphic 8198 a corpse; tile flag 0x100000 a course
// map; tile flag 0x200000 a container; anything else a pooled plain item. Null when none can
// be made.
CDynamicObj* NewItemByGraphic(uint32_t serial, int graphic, int increment);
// A new worn item: a container for a container graphic, else a pooled plain item.
CDynamicObj* NewWornItem(uint32_t serial, int graphic, int increment);
// The object a serial asks for: a mobile when bit 30 is clear, else NewItemByGraphic.
CDynamicObj* NewObjectBySerial(uint32_t serial, int graphic, int increment);
