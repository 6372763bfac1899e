#pragma once
// Water-table state of the year (cleared by the start-of-year reset). The
// flood file's settings and events are in the event lists; the crop kind
// flags are set by planting and the day's ground rain by the day loop.
// M(type, name, extents)
#define VESK_WATER_TABLE_MEMBERS(M)                                     \
    /* state of the level through the year */                           \
    M(int, floodCount, )                                                \
    M(int, shallowFloodRising, )                                        \
    M(float, dayWaterTableChange, )                                     \
    /* kind of the last planted crop */                                 \
    M(int, paddyRice, )                                                 \
    M(int, deepWaterRice, )                                             \
    M(int, crop46Planted, )                                             \
    /* the day's water and N terms this step reads or adds to */        \
    M(float, dayGroundRain, )                                           \
    M(float, dayIrrigationN, )                                          \
    /* water pools at the start of the year and of the day (m) */       \
    M(float, iniSoilWater, )                                            \
    M(float, iniLeafWater, )                                            \
    M(float, iniPondWater, )                                            \
    M(float, iniSnow, )                                                 \
    M(float, dayIniDeepWater, )
