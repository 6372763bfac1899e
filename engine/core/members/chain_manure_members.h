#pragma once
// What the farm's manure chain delivered to all fields in the year (kg),
// left by the manure-chain year before the field's own start-of-year reset.
#define VESK_CHAIN_MANURE_MEMBERS(M)          \
    M(float, fieldManureLagoonC, )            \
    M(float, fieldManureLagoonN, )            \
    M(float, fieldManureLagoonP, )            \
    M(double, fieldManureLagoonWater, )       \
    M(float, fieldManureCompostC, )           \
    M(float, fieldManureCompostN, )           \
    M(float, fieldManureCompostP, )           \
    M(double, fieldManureCompostWater, )      \
    M(float, fieldManureDigesterC, )          \
    M(float, fieldManureDigesterN, )          \
    M(float, fieldManureDigesterP, )          \
    M(double, fieldManureDigesterWater, )
