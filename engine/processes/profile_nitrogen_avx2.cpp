// The profile's hourly nitrogen steps built for AVX2, eight layers a vector (compiled with -mavx2).

#define VESK_NITROGEN_LANES 8
#define VESK_NITROGEN_KERNEL RunAvx2
#include "profile_nitrogen_kernel.inc"
