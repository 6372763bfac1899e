#pragma once
// Test support: the arguments a site run hands the field-year driver for
// field 1, year 1 of one pass, quiet.

#include "field_year.h"

namespace vesk::testing {

inline FieldYearArgs SiteFieldYearArgs() {
    FieldYearArgs args{};
    args.cropSystemCode = "0";
    args.rowText8 = "None";
    args.countryText = "0";
    args.yieldTableName = "0";
    args.batchRoot = "";
    args.pass = 1;
    args.field = 1;
    args.simYear = 1;
    args.facilityValue = 1;
    args.quiet = 1;
    return args;
}

}  // namespace vesk::testing
