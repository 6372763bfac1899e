#pragma once
// The one-token fields of the regional database: events separated by '/',
// the values of an event by '_' ("x/120_1/200_3"). The text before the
// first '/' is never parsed. Results go to the caller's arrays at index k =
// 1..n (index 0 is never written; entries beyond n keep their values).
//
// A field that holds more segments than its table allows or than the
// caller's arrays hold, a part longer than its table allows, or more
// underscores in a segment than its rule allows is refused: the parser
// returns false, sets the count to 0 and writes no array. A segment with
// fewer underscores than its rule needs reads as 0 in every value; a part
// that does not start with a number, or whose number does not fit its type,
// reads as 0.

#include <span>
#include <string_view>

namespace vesk::siteinput {

// Planting and harvest days (last underscore splits), both limited to
// 1..365; a segment planted after its harvest day sets crossingFlag to 1 and
// crossingIndex to its number (the last such segment wins); otherwise both
// stay as passed.
bool ParseCropSystemField(std::string_view field, std::span<int> planting, std::span<int> harvest, int& count,
                          int& crossingFlag, int& crossingIndex);
// One real per segment.
bool ParseSlashFloatField(std::string_view field, int& count, std::span<float> value);
// Day (limited to 1..365) and method, split at the last underscore.
bool ParseTillageField(std::string_view field, std::span<int> day, std::span<int> method, int& count);
// Day, fertilizer type and amount (first two underscores split).
bool ParseFertilizationField(std::string_view field, std::span<int> day, std::span<int> type,
                             std::span<float> amount, int& count);
// Day, manure N amount and C/N ratio (first two underscores split).
bool ParseManureField(std::string_view field, int& count, std::span<int> day, std::span<float> amount,
                      std::span<float> ratio);
// Start and end day (limited to 1..365) and flooding type.
bool ParseSlashIntTripleField(std::string_view field, std::span<int> start, std::span<int> end,
                              std::span<int> type, int& count);
// Segment 1 only, first two underscores split, into index cropCode of the
// three arrays; crop code 0 sets index 0 to 0 without parsing; no slash
// gives 0 for all three. A crop code outside the arrays is refused.
bool ParseCropParameterField(std::string_view field, std::span<float> a, std::span<float> b, std::span<float> c,
                             int cropCode);

// Splits "1", "1_20" or "2_6_1" into crops[1..count] (crops must hold 4
// entries). An empty code or more than three numbers shows "The number of
// crops in this cropping system > 3" and ends the process.
void ParseCropSystemCode(std::string_view code, std::span<int> crops, int& count);

// 1 when a number after an underscore of the code (the whole code when it
// has none) matches the selector: 0 any, 1 20/24/30/46, 2 1, 3 2 or 6.
// Another selector shows "Please select target cropping systems" and ends
// the process.
int IsTargetCropSystem(std::string_view code, int selector);

}  // namespace vesk::siteinput
