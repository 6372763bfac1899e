#pragma once
// Respiration of a growing crop on a day above 0 degrees C: growth
// respiration of the day's new C and maintenance respiration of the standing
// organs (kg C/ha).

namespace vesk {

struct CropRespirationValues {
    float leaf, stem, root;
};

struct CropOrgans {
    float leaf, stem, root, grain;
};

// Crop types 11 and 12 (grass) pay 0.9 of each organ's new C and 0.001 of
// its standing C; other crops respire their shoot by the day's temperature
// (f = mean temperature / 50), their roots like grass. g is the crop's growth
// index; landUse 6 (tree plantation) keeps its stems' respiration low.
inline CropRespirationValues CropRespiration(int type, int landUse, float g, float tMean, const CropOrgans& c,
                                             const CropOrgans& growth) {
    CropRespirationValues r;
    if (type == 11 || type == 12) {
        r.leaf = (growth.grain + growth.leaf) * 0.9f * (1.0f - g) + (c.leaf + c.grain) * 0.001f;
        r.stem = growth.stem * 0.9f * (1.0f - g) + c.stem * 0.001f;
        r.root = growth.root * 0.9f * (1.0f - g) + c.root * 0.001f;
    } else {
        const float f = tMean / 50.0f;
        r.leaf = (c.leaf + c.grain) * 0.03f * (1.0f - g) * f;
        r.stem = landUse == 6 ? c.stem * 0.001f * (1.0f - g) * f : c.stem * 0.03f * (1.0f - g) * f;
        r.root = growth.root * 0.9f * (1.0f - g) + c.root * 0.001f;
    }
    return r;
}

}  // namespace vesk
