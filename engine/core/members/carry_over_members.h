#pragma once
// What the year-end carry-over writers leave in the model object: the
// profile's pools at the year end (kg C or N per ha), summed when the soil
// file of the next year is written, for the annual report and the regional
// rows, and the number of crops handed to the next year.
// M(type, name, extents)
#define VESK_CARRY_OVER_MEMBERS(M) \
    M(float, endNO3, )             \
    M(float, endNH4, )             \
    M(float, endNH3, )             \
    M(float, endUrea, )            \
    M(float, endDissolvedNO, )     \
    M(float, endClayNH4, )         \
    M(float, endNGases, )          \
    M(float, endSIN, )             \
    M(float, endHumusC, )          \
    M(float, endHumusN, )          \
    M(float, endLitterC, )         \
    M(float, endHumadsC, )         \
    M(float, endSOC, )             \
    M(float, endLitterN, )         \
    M(float, endHumadsN, )         \
    M(float, endSON, )             \
    M(int, carriedCropCount, )
