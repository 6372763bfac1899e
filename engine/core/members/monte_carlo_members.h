#pragma once
// Monte Carlo sample settings: filled before the readers, kept by the
// start-of-year reset.
#define VESK_MONTE_CARLO_MEMBERS(M)                     \
    M(float, mcDeviation, [vesk::kMonteCarloSlots])     \
    M(int, mcAccumStartDay, )                           \
    M(int, mcAccumEndDay, )
