// The profile's hourly nitrogen steps built for AVX-512, sixteen layers a vector (compiled with -mavx512f).

#define VESK_NITROGEN_LANES 16
#define VESK_NITROGEN_KERNEL RunAvx512
#include "profile_nitrogen_kernel.inc"
