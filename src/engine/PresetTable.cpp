/*
 * Builds the fixed list of particle-effect presets, one SPresetDefinition for each preset, holding
 * its texture types and the curve rows that drive them. Row key values are CPresetValue
 * expressions over the preset inputs, built while compiling and worked out later against the
 * chosen inputs. Presets that share rows take them from StandingRayRows or DriftingRows and append
 * their own with JoinRows. MakePresetTable builds the list once, and PresetTable hands out that
 * one copy.
 */
#include "engine/PresetTable.h"

namespace {

using enum NodeCurve;
using enum PresetRandom;
// Passed as the last field of a row: every birth-rate row in the table carries it and no other row
// does.
constexpr bool kFull = true;
// Takes the place of a type number in a row that applies to all of a preset's types; Fire uses it
// for the rows its two types share and 1 or 2 where they differ.
constexpr int kEach = SPresetCurveRow::kAllTypes;

// The operators on these are consteval, so kLife * 3 / 30 is stored as Life, times 3, divided by
// 30 and computed only on evaluation; with life 30 that is 90 / 30 = 3. A third step, or a second
// parenthesised factor, does not compile.
constexpr CPresetValue kSpeed = PresetInput::Speed;
constexpr CPresetValue kSize = PresetInput::Size;
constexpr CPresetValue kLife = PresetInput::Life;
constexpr CPresetValue kParam1 = PresetInput::Param1;

// A light ray standing on its emission point: no motion, its width from the size (the second type
// of "Matrix", "Aurora" and "Corona").
std::vector<SPresetCurveRow> StandingRayRows(int type) {
    // Every row gets the caller's type number; each caller here passes 2 and adds that type's life
    // and height rows itself. With size 50 the width key is 50 * 60 / 150 = 20.
    return {
        {type, BirthRateCurve, Off, {{0, 0.05f}}, kFull},
        {type, DirectionBase, Off, {{0, 0}}},
        {type, DirectionOverLife, Off, {{0, 0}}},
        {type, SpeedBase, Off, {{0, 0, 50, 150}}},
        {type, SpeedOverLife, Off, {{0, 0}}},
        {type, WidthBase, Off, {{0, kSize * 60 / 150, 85, 130}}},
        {type, WidthOverLife, Off, {{0, 1}, {1, 1}}},
        {type, HeightOverLife, Off, {{0, 1}, {1, 1}}},
    };
}

// Particles drifting off at 33 a second that speed up, spin and shrink over a life of about three
// seconds ("Smoke", "Fairy Dust", "Lava Lamp", "Hot Metal").
std::vector<SPresetCurveRow> DriftingRows(int type) {
    // Each caller passes 1 and then adds its own direction, start speed, acceleration, width and
    // height rows, plus a width curve, because the group has a height curve but none for width.
    return {
        {type, BirthRateCurve, Off, {{0, 33}}, kFull},
        {type, DirectionOverLife, Off, {{0, 1}}},
        {type, LifeCurve, Percent, {{0, kLife * 3 / 30, 80, 130}}},
        {type, SpeedOverLife, Off, {{0, 0.5f}, {0.3f, 0.8f}, {0.6f, 1.5f}, {1, 3.5f}}},
        {type, SpinBase, Absolute, {{0, 0, -50, 50}}},
        {type, SpinOverLife, Off, {{0, 0}, {0.4f, 1}, {1, 3}}},
        {type, HeightOverLife, Off, {{0, 1}, {1, 0}}},
    };
}

// The rows of both groups, first the first.
std::vector<SPresetCurveRow> JoinRows(std::vector<SPresetCurveRow> first,
                                      const std::vector<SPresetCurveRow>& second) {
    // first is taken by value, so a group built in the call initialises it directly, the second
    // group is appended behind it and the result is moved out.
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Each particle at a random angle, its width and height scaled together.
const SPresetTypeFlags kTurningFlags = {.rotationMode = 1, .uniformSize = true};
// The same, each particle also on a random frame of its texture, which stays.
const SPresetTypeFlags kDriftingFlags = {
    .rotationMode = 1, .uniformSize = true, .startFrame = 1, .animMode = 0};

// Colour keys are a position followed by three channel values. The keys at 0 and 0.7 are equal and
// the key at 0.9 is all zero; kFlameOpacity drops from 1 to 0 between the same two positions.
const std::vector<SPresetColorKey> kFlameColors = {
    {0, 255, 190, 104}, {0.7f, 255, 190, 104}, {0.9f, 0, 0, 0}};
const std::vector<SPresetOpacityKey> kFlameOpacity = {{0, 1}, {0.7f, 1}, {0.9f, 0}};
// Opaque for the first 0.6 of the life, then fading out.
const std::vector<SPresetOpacityKey> kLateFadeOpacity = {{0, 1}, {0.6f, 1}, {1, 0}};
// A faint ray fading in and out.
const std::vector<SPresetOpacityKey> kRayOpacity = {{0, 0}, {0.1f, 0.1f}, {0.9f, 0.1f}, {1, 0}};

// Presets are pushed in id order, 1 to 13; galleryPosition is a separate order, from 0 for Hot
// Metal to 12 for Light. A row's type number counts the entries of .types from 1, so a row for
// type 2 needs a second entry.
std::vector<SPresetDefinition> MakePresetTable() {
    std::vector<SPresetDefinition> table;
    // Both types share colour, opacity and every kEach row. Their rows differ only in birth rate,
    // 14 against 55, and in AccelYBase: speed * -3 / 10 and speed * -5 / 10, which with speed 10
    // give -3 and -5.
    table.push_back({
        .presetId = 1, .name = "Fire", .galleryPosition = 5,
        .density = 40, .speed = 10, .size = 37, .param1Label = nullptr, .skipDivisor = 25, .showSpeed = true,
        .types = {{"Flame.bmp", 0, kFlameColors, kFlameOpacity, kTurningFlags},
                  {"Puff.bmp", 0, kFlameColors, kFlameOpacity, kTurningFlags}},
        .rows = {
            {1, BirthRateCurve, Off, {{0, 14}}, kFull},
            {2, BirthRateCurve, Off, {{0, 55}}, kFull},
            {kEach, DirectionBase, Absolute, {{0, 0, 0, 0}}},
            {kEach, DirectionOverLife, Off, {{0, 1}}},
            {kEach, LifeCurve, Percent, {{0, kLife * 3 / 30, 80, 130}}},
            {1, AccelYBase, Off, {{0, kSpeed * -3 / 10}}},
            {2, AccelYBase, Off, {{0, kSpeed * -5 / 10}}},
            {kEach, AccelYOverLife, Off, {{0, 1}}},
            {kEach, SpinBase, Absolute, {{0, 0, -30, 30}}},
            {kEach, SpinOverLife, Off, {{0, 0}, {0.4f, 1}, {1, 3}}},
            {kEach, WidthBase, Percent, {{0, kSize / 10 * 4, 80, 120}}},
            {kEach, WidthOverLife, Off, {{0, 0.5f}, {0.5f, 1.5f}}},
            {kEach, HeightBase, Percent, {{0, kSize / 10 * 5, 25, 200}}},
            {kEach, HeightOverLife, Off, {{0, 1}, {1, 0}}},
        }});
    // Its flags are kDriftingFlags plus additive = false. The start speed key speed * -5 / 50
    // gives -100 / 50 = -2 with speed 20, and the width key size / 10 * 10 gives 20 with size 20.
    table.push_back({
        .presetId = 2, .name = "Smoke", .galleryPosition = 6,
        .density = 45, .speed = 20, .size = 20, .param1Label = nullptr, .skipDivisor = 25, .showSpeed = true,
        .types = {{"Puff.gif",
                   0,
                   {{0, 255, 255, 255}, {1, 180, 180, 180}},
                   {{0, 0}, {0.2f, 1}, {0.8f, 1}, {1, 0}},
                   {.rotationMode = 1,
                    .uniformSize = true,
                    .additive = false,
                    .startFrame = 1,
                    .animMode = 0}}},
        .rows = JoinRows(DriftingRows(1),
                         {
                             {1, DirectionBase, Absolute, {{0, 0, -5, 5}}},
                             {1, SpeedBase, Percent, {{0, kSpeed * -5 / 50, 80, 130}}},
                             {1, AccelYBase, Off, {{0, kSpeed * -6 / 10}}},
                             {1, AccelYOverLife, Off, {{0, 1}}},
                             {1, WidthBase, Percent, {{0, kSize / 10 * 10, 80, 120}}},
                             {1, WidthOverLife, Off, {{0, 0.5f}, {0.5f, 1.5f}}},
                             {1, HeightBase, Percent, {{0, kSize / 10 * 5, 25, 200}}},
                         })});
    // Its width key is size / 5 and its height key size / 5 * 5, so with size 25 they are 5 and
    // 25.
    table.push_back({
        .presetId = 3, .name = "Plasma", .galleryPosition = 11,
        .density = 80, .speed = 20, .size = 25, .param1Label = nullptr, .skipDivisor = 25, .showSpeed = true,
        .types = {{"circle.bmp",
                   0,
                   {{0, 255, 126, 152}, {0.25f, 255, 141, 35}, {0.6f, 255, 252, 165}, {0.9f, 0, 0, 0}},
                   kLateFadeOpacity,
                   kTurningFlags}},
        .rows = {
            {1, BirthRateCurve, Off, {{0, 33}}, kFull},
            {1, DirectionBase, Absolute, {{0, 0, 0, 360}}},
            {1, DirectionOverLife, Off, {{0, 1}}},
            {1, LifeCurve, Percent, {{0, kLife * 3 / 30, 80, 130}}},
            {1, SpeedBase, Percent, {{0, kSpeed * 10 / 10, 80, 130}}},
            {1, SpeedOverLife, Off, {{0, 0.1f}, {1, 0.2f}}},
            {1, SpinBase, Off, {{0, 30}}},
            {1, SpinOverLife, Off, {{0, 1}}},
            {1, WidthBase, Percent, {{0, kSize / 5, 25, 200}}},
            {1, WidthOverLife, Off, {{0, 1}, {1, 0}}},
            {1, HeightBase, Percent, {{0, kSize / 5 * 5, 25, 200}}},
            {1, HeightOverLife, Off, {{0, 1}, {1, 0}}},
        }});
    // Type 2's width uses the one parenthesised factor. size * 60 / 150 is worked out, then param1
    // / 30 on its own, and the two are multiplied. Size 15 with param1 30 gives 6 * 1 = 6, and
    // with param1 60 it gives 12. Type 1's speed key speed / 20 * 10 gives 10 with speed 20.
    table.push_back({
        .presetId = 4, .name = "Electric", .galleryPosition = 9,
        .density = 80, .speed = 20, .size = 15,
        .param1Label = "Haze Size", .skipDivisor = 25, .showSpeed = true,
        .types = {{"Thunder-Blur.gif",
                   0,
                   {{0, 100, 128, 182}},
                   {{0, 0}, {0.05f, 1}, {0.4f, 1}, {0.9f, 0}},
                   {.rotationMode = 1, .uniformSize = true, .frameInterval = 4}},
                  {"Mist.bmp", 0, {{0, 100, 100, 100}}, {{0, 1}, {0.9f, 0}}, kTurningFlags}},
        .rows = {
            {1, BirthRateCurve, Off, {{0, 10}}, kFull},
            {1, DirectionBase, Absolute, {{0, 0, 0, 360}}},
            {1, DirectionOverLife, Off, {{0, 1}}},
            {1, LifeCurve, Percent, {{0, kLife * 3 / 30, 80, 120}}},
            {1, SpeedBase, Off, {{0, kSpeed / 20 * 10}}},
            {1, SpeedOverLife, Off, {{0, 1}}},
            {1, SpinBase, Off, {{0, 0}}},
            {1, SpinOverLife, Off, {{0, 1}}},
            {1, WidthBase, Percent, {{0, kSize * 120 / 150, 80, 120}}},
            {1, WidthOverLife, Off, {{0, 1}, {0.1f, 1}, {1, 0}}},
            {1, HeightBase, Percent, {{0, 60, 80, 120}}},
            {1, HeightOverLife, Off, {{0, 1}}},
            {2, BirthRateCurve, Off, {{0, 0.05f}}, kFull},
            {2, DirectionBase, Absolute, {{0, 3, 0, 360}}},
            {2, DirectionOverLife, Off, {{0, 1}}},
            {2, LifeCurve, Percent, {{0, kLife * 2 / 30, 50, 150}}},
            {2, SpeedBase, Percent, {{0, 5, 50, 150}}},
            {2, SpeedOverLife, Off, {{0, 0}}},
            {2, SpinBase, Off, {{0, 180}}},
            {2, SpinOverLife, Off, {{0, 1}}},
            {2, WidthBase, Percent, {{0, kSize * 60 / 150 * (kParam1 / 30), 85, 130}}},
            {2, WidthOverLife, Off, {{0, 0.1f}, {0.3f, 1}, {0.6f, 0.8f}, {0.9f, 0.1f}}},
            {2, HeightBase, Percent, {{0, 25, 85, 130}}},
            {2, HeightOverLife, Off, {{0, 1}, {1, 0}}},
        }});
    // The only preset with showSpeed false and the only one with skipDivisor 20. Its rows set no
    // start speed or acceleration, and its width key is the size input unchanged.
    table.push_back({
        .presetId = 5, .name = "Light", .galleryPosition = 12,
        .density = 45, .speed = 20, .size = 15, .param1Label = nullptr, .skipDivisor = 20, .showSpeed = false,
        .types = {{"BlurSpark.bmp",
                   0,
                   {{0, 255, 255, 152}, {0.25f, 255, 255, 255}, {0.6f, 255, 252, 152}, {0.9f, 0, 0, 0}},
                   kLateFadeOpacity,
                   kTurningFlags}},
        .rows = {
            {1, BirthRateCurve, Off, {{0, 33}}, kFull},
            {1, DirectionBase, Absolute, {{0, 0, 0, 360}}},
            {1, DirectionOverLife, Off, {{0, 1}}},
            {1, LifeCurve, Percent, {{0, kLife * 3 / 30, 80, 130}}},
            {1, WidthBase, Percent, {{0, kSize, 85, 120}}},
            {1, WidthOverLife, Off, {{0, 0}, {0.5f, 1}, {1, 0}}},
            {1, HeightBase, Percent, {{0, kSize / 10 * 5, 25, 200}}},
            {1, HeightOverLife, Off, {{0, 1}, {1, 0}}},
        }});
    // The only type in the table with repeat set. Both of its direction key's last numbers are
    // 270. Its width key size / 4 gives 10 with size 40.
    table.push_back({
        .presetId = 6, .name = "Sparkle", .galleryPosition = 7,
        .density = 40, .speed = 20, .size = 40, .param1Label = nullptr, .skipDivisor = 55, .showSpeed = true,
        .types = {{"BlurSpark.bmp",
                   0,
                   {{0, 100, 100, 255}, {0.25f, 255, 255, 255}, {0.6f, 255, 100, 100}, {0.9f, 0, 0, 0}},
                   kLateFadeOpacity,
                   {.rotationMode = 1, .uniformSize = true, .repeat = 5}}},
        .rows = {
            {1, BirthRateCurve, Off, {{0, 35}}, kFull},
            {1, DirectionBase, Absolute, {{0, 0, 270, 270}}},
            {1, DirectionOverLife, Off, {{0, 1}}},
            {1, LifeCurve, Percent, {{0, kLife * 3 / 30, 80, 130}}},
            {1, SpeedBase, Percent, {{0, kSpeed * 5 / 10, 80, 230}}},
            {1, SpeedOverLife, Off, {{0, 0.5f}, {1, 0.5f}}},
            {1, WidthBase, Percent, {{0, kSize / 4, 70, 130}}},
            {1, WidthOverLife, Off, {{0, 0.5f}, {0.8f, 1}, {1, 0}}},
            {1, HeightBase, Percent, {{0, kSize / 10 * 5, 25, 200}}},
            {1, HeightOverLife, Off, {{0, 1}, {1, 0}}},
        }});
    // Has no direction or speed rows. Its AccelYBase, speed * 5 / 10 = 10 with speed 20, is the
    // only positive acceleration key in the table, and AccelYOverLife raises it from 0 at the
    // start to 1 at 0.4. Its flags set only uniformSize = false.
    table.push_back({
        .presetId = 7, .name = "Drip", .galleryPosition = 10,
        .density = 66, .speed = 20, .size = 25, .param1Label = nullptr, .skipDivisor = 55, .showSpeed = true,
        .types = {{"Drip.bmp",
                   0,
                   {{0, 190, 190, 255}, {0.25f, 190, 190, 255}, {0.6f, 190, 190, 255}, {0.9f, 0, 0, 0}},
                   kLateFadeOpacity,
                   {.uniformSize = false}}},
        .rows = {
            {1, BirthRateCurve, Off, {{0, 35}}, kFull},
            {1, LifeCurve, Percent, {{0, kLife * 3 / 30, 40, 130}}},
            {1, AccelYBase, Percent, {{0, kSpeed * 5 / 10, 40, 250}}},
            {1, AccelYOverLife, Off, {{0, 0}, {0.4f, 1}}},
            {1, WidthBase, Percent, {{0, kSize / 4, 80, 120}}},
            {1, WidthOverLife, Off, {{0, 0.1f}, {0.3f, 1}, {0.5f, 1}, {1, 1}}},
            {1, HeightBase, Percent, {{0, kSize / 4, 80, 120}}},
            {1, HeightOverLife, Off, {{0, 0.1f}, {0.3f, 0.5f}, {0.5f, 1}, {1, 1}}},
        }});
    // With speed 30 the start speed speed * -5 / 100 is -1.5 and the acceleration speed * -6 / 20
    // is -9. With size 19 the width key size / 10 * 1.5f is 2.85.
    table.push_back({
        .presetId = 8, .name = "Fairy Dust", .galleryPosition = 8,
        .density = 42, .speed = 30, .size = 19, .param1Label = nullptr, .skipDivisor = 50, .showSpeed = true,
        .types = {{"Circle.bmp",
                   0,
                   {{0, 255, 90, 90}, {0.5f, 255, 255, 140}, {1, 255, 90, 90}},
                   {{0, 0}, {0.1f, 1}, {0.8f, 1}, {1, 0}},
                   kDriftingFlags}},
        .rows = JoinRows(DriftingRows(1),
                         {
                             {1, DirectionBase, Absolute, {{0, 0, -15, 15}}},
                             {1, SpeedBase, Percent, {{0, kSpeed * -5 / 100, 80, 130}}},
                             {1, AccelYBase, Off, {{0, kSpeed * -6 / 20}}},
                             {1, AccelYOverLife, Off, {{0, 0.2f}, {0.2f, 0.2f}, {0.4f, 1}}},
                             {1, WidthBase, Percent, {{0, kSize / 10 * 1.5f, 80, 120}}},
                             {1, WidthOverLife, Off, {{0, 0}, {0.3f, 1}, {0.6f, 1}, {1, 0}}},
                             {1, HeightBase, Percent, {{0, kSize / 30 * 5, 25, 200}}},
                         })});
    // Its rows match Fairy Dust's except for three: the direction key runs from -5 to 5 instead of
    // -15 to 15, the acceleration curve starts at 0 instead of 0.2, and the width curve goes from
    // 0.5 to 1.5 by 0.5.
    table.push_back({
        .presetId = 9, .name = "Lava Lamp", .galleryPosition = 4,
        .density = 30, .speed = 30, .size = 40, .param1Label = nullptr, .skipDivisor = 50, .showSpeed = true,
        .types = {{"Circle.bmp",
                   0,
                   {{0, 120, 255, 120}, {1, 180, 180, 180}},
                   {{0, 0}, {0.2f, 1}, {0.8f, 1}, {1, 0}},
                   kDriftingFlags}},
        .rows = JoinRows(DriftingRows(1),
                         {
                             {1, DirectionBase, Absolute, {{0, 0, -5, 5}}},
                             {1, SpeedBase, Percent, {{0, kSpeed * -5 / 100, 80, 130}}},
                             {1, AccelYBase, Off, {{0, kSpeed * -6 / 20}}},
                             {1, AccelYOverLife, Off, {{0, 0}, {0.2f, 0.2f}, {0.4f, 1}}},
                             {1, WidthBase, Percent, {{0, kSize / 10 * 1.5f, 80, 120}}},
                             {1, WidthOverLife, Off, {{0, 0.5f}, {0.5f, 1.5f}}},
                             {1, HeightBase, Percent, {{0, kSize / 30 * 5, 25, 200}}},
                         })});
    // StandingRayRows(2) supplies most of the ray's rows. This preset adds the ray's life, life *
    // 2 / 30, and its height, param1 / 30 * 90, which is 90 with param1 30. Type 1's width key
    // uses Off: size / 10 * 1.5f is 7.5 with size 50.
    table.push_back({
        .presetId = 10, .name = "Matrix", .galleryPosition = 3,
        .density = 21, .speed = 30, .size = 50,
        .param1Label = "Ray Length", .skipDivisor = 50, .showSpeed = true,
        .types = {{"Matrix.gif",
                   0,
                   {{0, 50, 200, 50}, {1, 50, 200, 50}},
                   {{0, 0}, {0.1f, 1}, {0.7f, 1}, {1, 0}},
                   {.uniformSize = true,
                    .ignoreAcceleration = 1,
                    .startFrame = 1,
                    .animMode = 1,
                    .frameInterval = 200}},
                  {"Vertical-Ray2.bmp",
                   -114,
                   {{0, 50, 255, 50}},
                   kRayOpacity,
                   {.uniformSize = false, .ignoreAcceleration = 1}}},
        .rows = JoinRows(StandingRayRows(2),
                         {
                             {1, BirthRateCurve, Off, {{0, 15}}, kFull},
                             {1, DirectionBase, Off, {{0, 0}}},
                             {1, DirectionOverLife, Off, {{0, 0}}},
                             {1, LifeCurve, Percent, {{0, kLife * 3 / 30, 80, 130}}},
                             {1, SpeedBase, Percent, {{0, kSpeed * -5 / 10, 80, 130}}},
                             {1, SpeedOverLife, Off, {{0, 1}, {1, 1}}},
                             {1, AccelYBase, Off, {{0, kSpeed * -6 / 20}}},
                             {1, AccelYOverLife, Off, {{0, 1}, {0.2f, 1}, {0.4f, 1}}},
                             {1, WidthBase, Off, {{0, kSize / 10 * 1.5f}}},
                             {1, WidthOverLife, Off, {{0, 1}, {1, 1}}},
                             {1, HeightBase, Off, {{0, kSize / 30 * 5}}},
                             {1, HeightOverLife, Off, {{0, 1}, {1, 1}}},
                             {2, LifeCurve, Percent, {{0, kLife * 2 / 30, 50, 150}}},
                             {2, HeightBase, Percent, {{0, kParam1 / 30 * 90, 85, 220}}},
                         })});
    // Its ray height key is param1 * 90 / 30, multiplied first, which is 2700 / 30 = 90 with
    // param1 30. Type 1's life key life * 1.5f / 30 is 1.5 with life 30.
    table.push_back({
        .presetId = 11, .name = "Aurora", .galleryPosition = 2,
        .density = 21, .speed = 30, .size = 50,
        .param1Label = "Ray Length", .skipDivisor = 50, .showSpeed = true,
        .types = {{"BlurSpark.bmp",
                   0,
                   {{0, 255, 255, 152}, {0.25f, 255, 255, 255}, {0.6f, 255, 252, 152}, {0.9f, 0, 0, 0}},
                   kLateFadeOpacity,
                   kTurningFlags},
                  {"Vertical-Ray2.bmp",
                   -114,
                   {{0, 200, 200, 240}, {0.7f, 50, 50, 240}},
                   kRayOpacity,
                   {.uniformSize = false, .ignoreAcceleration = 1}}},
        .rows = JoinRows(StandingRayRows(2),
                         {
                             {1, BirthRateCurve, Off, {{0, 33}}, kFull},
                             {1, DirectionBase, Absolute, {{0, 0, 0, 360}}},
                             {1, DirectionOverLife, Off, {{0, 1}}},
                             {1, LifeCurve, Percent, {{0, kLife * 1.5f / 30, 80, 130}}},
                             {1, WidthBase, Percent, {{0, kSize / 10, 85, 120}}},
                             {1, WidthOverLife, Off, {{0, 0}, {0.5f, 1}, {1, 0}}},
                             {1, HeightBase, Percent, {{0, kSize / 10, 85, 120}}},
                             {1, HeightOverLife, Off, {{0, 1}, {1, 0}}},
                             {2, LifeCurve, Percent, {{0, kLife * 2 / 30, 50, 150}}},
                             {2, HeightBase, Percent, {{0, kParam1 * 90 / 30, 85, 220}}},
                         })});
    // Its ray type is the only one with rotationMode set. Its ray height key is the bare param1
    // input, ending in 85 and 130 where the other rays have 85 and 220. Its life keys divide by 70
    // and 80: with life 30, type 1 gets about 0.64 and the ray 0.75.
    table.push_back({
        .presetId = 12, .name = "Corona", .galleryPosition = 1,
        .density = 45, .speed = 30, .size = 50,
        .param1Label = "Ray Length", .skipDivisor = 50, .showSpeed = true,
        .types = {{"BlurSpark.bmp",
                   0,
                   {{0, 255, 255, 152}, {0.25f, 255, 152, 152}, {0.6f, 255, 152, 152}, {0.9f, 0, 0, 0}},
                   kLateFadeOpacity,
                   kTurningFlags},
                  {"Vertical-Ray3.bmp",
                   -114,
                   {{0, 240, 240, 240}, {0.7f, 240, 100, 100}},
                   {{0, 0}, {0.3f, 0.3f}, {0.55f, 0.6f}, {0.8f, 0.3f}, {1, 0}},
                   {.rotationMode = 1, .uniformSize = false, .ignoreAcceleration = 1}}},
        .rows = JoinRows(StandingRayRows(2),
                         {
                             {1, BirthRateCurve, Off, {{0, 33}}, kFull},
                             {1, DirectionBase, Absolute, {{0, 0, 0, 360}}},
                             {1, DirectionOverLife, Off, {{0, 1}}},
                             {1, LifeCurve, Percent, {{0, kLife * 1.5f / 70, 80, 130}}},
                             {1, WidthBase, Percent, {{0, kSize / 3, 85, 120}}},
                             {1, WidthOverLife, Off, {{0, 0}, {0.5f, 1}, {1, 0}}},
                             {1, HeightBase, Percent, {{0, kSize / 3, 85, 120}}},
                             {1, HeightOverLife, Off, {{0, 1}, {1, 0}}},
                             {2, LifeCurve, Percent, {{0, kLife * 2 / 80, 50, 150}}},
                             {2, HeightBase, Percent, {{0, kParam1, 85, 130}}},
                         })});
    // With speed 30 the start speed speed * -2 / 100 is -0.6 and the acceleration speed * -6 / 50
    // is -3.6, both smaller in size than Fairy Dust's. With size 19 its width and height keys,
    // size / 10 * 8.5f, are 16.15.
    table.push_back({
        .presetId = 13, .name = "Hot Metal", .galleryPosition = 0,
        .density = 42, .speed = 30, .size = 19, .param1Label = nullptr, .skipDivisor = 50, .showSpeed = true,
        .types = {{"Circle.bmp",
                   0,
                   {{0, 245, 245, 50}, {0.5f, 245, 50, 50}, {1, 245, 245, 50}},
                   {{0, 0}, {0.65f, 1}, {0.8f, 1}, {1, 0}},
                   kDriftingFlags}},
        .rows = JoinRows(DriftingRows(1),
                         {
                             {1, DirectionBase, Absolute, {{0, 0, -15, 15}}},
                             {1, SpeedBase, Percent, {{0, kSpeed * -2 / 100, 80, 130}}},
                             {1, AccelYBase, Off, {{0, kSpeed * -6 / 50}}},
                             {1, AccelYOverLife, Off, {{0, 0.2f}, {0.2f, 0.2f}, {0.4f, 1}}},
                             {1, WidthBase, Percent, {{0, kSize / 10 * 8.5f, 80, 120}}},
                             {1, WidthOverLife, Off, {{0, 0}, {0.3f, 1}, {0.6f, 1}, {1, 0}}},
                             {1, HeightBase, Percent, {{0, kSize / 10 * 8.5f, 80, 120}}},
                         })});
    return table;
}

} // namespace

// The table is built on the first call, and the language makes sure this happens only once, even
// when callers arrive at the same time. Every later call returns the same object, so references
// stay valid for the rest of the program.
const std::vector<SPresetDefinition>& PresetTable() {
    static const std::vector<SPresetDefinition> table = MakePresetTable();
    return table;
}
