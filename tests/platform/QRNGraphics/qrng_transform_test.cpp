/*
 * Drives the graphics manager through moves, scales, turns, undo, layer changes and exit, and
 * checks the results. A test adds a box as a part, changes it by its layer id, then reads it back
 * as a transform, as the layer's bounding box, or from models.handedTransforms, which shows what
 * reached the model. The getters for scale and rotation take the id of the object inside the layer
 * instead, hence models.FirstObject(part). An undo step comes from a bracket of
 * StartRecordingLayerTransformations and CommitLayerTransformations. A refused move answers with a
 * code and a refused scale throws.
 */
#include "platform/QRNGraphics/QRNGMath.h"
#include "tests/platform/QRNGraphics/qrng_manager_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace qrng_test;

constexpr int kUserMove = QRNG_KEEP_ON_BED | QRNG_KEEP_IN_VOLUME | QRNG_REPORT_OFFSET;  // 67
constexpr int kUserScale = QRNG_KEEP_ON_BED | QRNG_KEEP_IN_VOLUME | QRNG_KEEP_MINIMUM_SIZE |
                           QRNG_SHOW_GESTURE_BOXES;  // 39

// Uses EXPECT because a gtest ASSERT can't stand in a function that returns a value. When the
// lookup fails the test is marked failed but runs on with whatever the box holds, so later box
// checks may fail as well.
ON_BoundingBox LayerBox(QRNGraphicsManager& graphics, const ON_UUID& layer) {
  ON_BoundingBox box;
  EXPECT_EQ(graphics.GetLayerBoundingBox(layer, box), 0);
  return box;
}

// The recording bracket encloses the translate pair, and both moves fall inside it, so Undo has to
// take back 12.5 and 0.1 together.
TEST_F(ManagerTest, RecordedMoveIsUndoneExactlyAndRedone) {
  const ON_UUID part = AddPart(Box(-10, -10, 0, 10, 10, 20));
  const ON_Xform start = XformOf(part);
  double ox = 0, oy = 0, oz = 0;

  ASSERT_EQ(graphics.StartRecordingLayerTransformations({part}), 0);
  graphics.StartTranslateSelectedLayerObjects({part}, kWhite, kBoxColour, 1, 1, 32);
  ASSERT_EQ(graphics.TranslateLayerObject(part, 12.5, -3.25, 0, ox, oy, oz, kUserMove), 0);
  ASSERT_EQ(graphics.TranslateLayerObject(part, 0.1, 0.2, 0, ox, oy, oz, kUserMove), 0);
  graphics.CommitTranlateSelectedLayerObjects({part});
  ASSERT_EQ(graphics.CommitLayerTransformations({part}), 0);
  const ON_Xform moved = XformOf(part);
  // 12.5 + 0.1 is compared with a tolerance because 12.6 and 0.1 have no exact binary form.
  EXPECT_NEAR(moved.m_xform[0][3], 12.6, 1e-12);

  // One bracket, one step, whatever it held.
  EXPECT_EQ(graphics.GetUndoStackCount(), 1);
  EXPECT_EQ(graphics.GetRedoStackCount(), 0);
  ASSERT_EQ(graphics.Undo(), 0);
  EXPECT_TRUE(SameXform(XformOf(part), start));
  EXPECT_EQ(graphics.GetUndoStackCount(), 0);
  EXPECT_EQ(graphics.GetRedoStackCount(), 1);
  ASSERT_EQ(graphics.Redo(), 0);
  EXPECT_TRUE(SameXform(XformOf(part), moved));
  EXPECT_EQ(graphics.GetUndoStackCount(), 1);
  EXPECT_EQ(graphics.GetRedoStackCount(), 0);
  // The single step has been redone already, so a further Redo finds nothing and must say so with
  // a non-zero answer.
  EXPECT_NE(graphics.Redo(), 0);

  // The model sees the part where it is shown: the transform and its inverse.
  const auto& [xform, inverse] = models.handedTransforms.at(Key(models.FirstObject(part)));
  EXPECT_TRUE(SameXform(xform, moved));
  // The model gets the inverse ready made, so the pair must agree: their product has to be the
  // identity to within 1e-12.
  const QRNGMath::Mat product =
      QRNGMath::Multiply(QRNGMath::FromXform(xform), QRNGMath::FromXform(inverse));
  EXPECT_TRUE(
      SameXform(QRNGMath::ToXform(product), QRNGMath::ToXform(QRNGMath::Identity()), 1e-12));
}

// Undo count and position run as follows: two moves of 5 give 2 steps at x = 10, Undo leaves 1 at
// x = 5, and the move by 1 makes 2 at x = 6. That last move drops the step that could have been
// redone.
TEST_F(ManagerTest, NewStepClearsRedoAndAnUnchangedBracketMakesNoStep) {
  const ON_UUID part = AddPart(Box(-10, -10, 0, 10, 10, 20));
  double ox, oy, oz;
  auto recordedMove = [&](double dx) {
    graphics.StartRecordingLayerTransformations({part});
    graphics.TranslateLayerObject(part, dx, 0, 0, ox, oy, oz, kUserMove);
    graphics.CommitLayerTransformations({part});
  };
  recordedMove(5);
  recordedMove(5);
  graphics.Undo();
  EXPECT_EQ(graphics.GetRedoStackCount(), 1);
  recordedMove(1);
  EXPECT_EQ(graphics.GetUndoStackCount(), 2);
  EXPECT_EQ(graphics.GetRedoStackCount(), 0);
  // Opens and commits a bracket around a move by zero; the transform is the same at both ends, so
  // the count stays at 2.
  recordedMove(0);
  EXPECT_EQ(graphics.GetUndoStackCount(), 2);
  EXPECT_NE(graphics.CommitLayerTransformations({part}), 0);  // no recording started
  // Two steps remain, so the first two calls use them up and the third has to fail, which makes
  // the sum non-zero. The part goes from 6 to 5 to 0, which the identity check below confirms.
  EXPECT_NE(graphics.Undo() + graphics.Undo() + graphics.Undo(), 0);
  EXPECT_TRUE(SameXform(XformOf(part), QRNGMath::ToXform(QRNGMath::Identity())));
}

TEST_F(ManagerTest, RefusedMoveChangesNothingAndReportsTheOffset) {
  // A part resting on the bed at the volume's right wall, and one sunk 5 mm into the bed.
  const ON_UUID wall = AddPart(Box(56.2, -10, 0, 76.2, 10, 20));
  // A part may already lie below the bed, so the bed check can't simply refuse a lowest point
  // under zero; the sunk cases below pin down which moves it allows.
  const ON_UUID sunk = AddPart(Box(-10, -10, -5, 10, 10, 15));
  // The rows run in order on the same two parts, so moves that are done add up and reordering rows
  // changes their meaning. The sunk part starts at z = -5, rises to -3 and stays there when moved
  // sideways. Going 1 deeper would put it at -4, which is refused although that is still above
  // where it began: what counts is its present height.
  struct Case {
    const char* what;
    ON_UUID layer;
    double dx, dy, dz;
    int flags;
    int answer;
  } cases[] = {
      {"below the bed", wall, -5, 0, -0.5, kUserMove, QRNG_TRANSFORM_REFUSED},
      {"out through the wall", wall, 0.5, 0, 0, kUserMove, QRNG_TRANSFORM_REFUSED},
      {"out through the back", wall, -30, 70, 0, kUserMove, QRNG_TRANSFORM_REFUSED},
      {"out through the top", wall, -30, 0, 140, kUserMove, QRNG_TRANSFORM_REFUSED},
      {"along the wall", wall, 0, 30, 0, kUserMove, QRNG_TRANSFORM_DONE},
      {"within the tolerance", wall, 0.0005, 0, 0, kUserMove, QRNG_TRANSFORM_DONE},
      {"sunk part upwards", sunk, 0, 0, 2, kUserMove, QRNG_TRANSFORM_DONE},
      {"sunk part sideways", sunk, 3, 0, 0, kUserMove, QRNG_TRANSFORM_DONE},
      {"sunk part deeper", sunk, 0, 0, -1, kUserMove, QRNG_TRANSFORM_REFUSED},
      {"unchecked move", wall, 30, 0, -10, 0, QRNG_TRANSFORM_DONE},
      {"unknown layer", NewId(), 1, 0, 0, kUserMove, QRNG_TRANSFORM_UNKNOWN_LAYER},
  };
  for (const Case& c : cases) {
    ON_Xform before;
    // An unknown layer has no object to look up, so its own id is asked for instead. That lookup
    // fails, known becomes false and the comparison of transforms further down is skipped.
    const bool known =
        graphics.GetXFormForUUID(
            c.answer == QRNG_TRANSFORM_UNKNOWN_LAYER ? c.layer : models.FirstObject(c.layer),
            before) == 0;
    // Zeroed for each row, so that an offset left over from an earlier refusal can't pass for this
    // one's.
    double ox = 0, oy = 0, oz = 0;
    EXPECT_EQ(graphics.TranslateLayerObject(c.layer, c.dx, c.dy, c.dz, ox, oy, oz, c.flags),
              c.answer)
        << c.what;
    // A refusal hands back the whole requested move, including the axes that were within bounds:
    // the first row expects -5, 0 and -0.5 though only the drop below the bed is at fault.
    if (c.answer == QRNG_TRANSFORM_REFUSED) {
      EXPECT_TRUE(SameXform(XformOf(c.layer), before)) << c.what;
      EXPECT_EQ(ox, c.dx) << c.what;
      EXPECT_EQ(oy, c.dy) << c.what;
      EXPECT_EQ(oz, c.dz) << c.what;
    } else if (known) {
      // Compares the change in X with dx, not the absolute position, since earlier rows have
      // already moved the part.
      EXPECT_NEAR(XformOf(c.layer).m_xform[0][3] - before.m_xform[0][3], c.dx, 1e-12) << c.what;
    }
  }
}

TEST_F(ManagerTest, UnknownIdsAnswerNonZero) {
  // With one real part present, the failures below come from the id not being found and not from
  // an empty scene.
  AddPart(Box(-10, -10, 0, 10, 10, 20));
  const ON_UUID stranger = NewId();
  ON_Xform xform;
  ON_BoundingBox box;
  Vec3<double> value;
  EXPECT_NE(graphics.GetXFormForUUID(stranger, xform), 0);
  EXPECT_NE(graphics.GetLayerBoundingBox(stranger, box), 0);
  EXPECT_NE(graphics.GetTranslateValueForObject(stranger, value), 0);
  EXPECT_NE(graphics.GetScaleValueForObject(stranger, value), 0);
  EXPECT_NE(graphics.GetRotateValueForObject(stranger, value), 0);
  EXPECT_NE(graphics.RotateLayerObject(stranger, 10, QRNG_AXIS_Z, 32), 0);
  EXPECT_NE(graphics.ScaleLayerObject(stranger, 0.1, 0.1, 0.1, kUserScale), 0);
  EXPECT_NE(graphics.TranslateGraphicsObject({stranger}, 1, 0, 0), 0);
  EXPECT_NE(graphics.ModifyGraphicsObjectColor({stranger}), 0);
  EXPECT_NE(graphics.SelectObjectWithColor({stranger}, 1, 0, 0, 1), 0);
  EXPECT_NE(graphics.DestroyGraphicsLayerObject({stranger}), 0);
  EXPECT_NE(graphics.CreateSelectionBoxForLayers({stranger}, kWhite, kBoxColour, 1, 1), 0);
}

// Increments are added to the factor, not multiplied: X goes 1 + 0.5 + 0.5 = 2, Y 1 + 0.25 = 1.25,
// and Z stays 1. These values are exact in binary, so they can be compared with EXPECT_EQ. The
// box, 20 wide, becomes 40, from -20 to 20.
TEST_F(ManagerTest, ScaleIncrementsAddUpWithinTheVolumeAndTheMinimumSize) {
  const ON_UUID part = AddPart(Box(-10, -10, 0, 10, 10, 20));
  const ON_UUID object = models.FirstObject(part);
  Vec3<double> scale;
  ASSERT_EQ(graphics.ScaleLayerObject(part, 0.5, 0.25, 0, kUserScale), 0);
  ASSERT_EQ(graphics.ScaleLayerObject(part, 0.5, 0, 0, kUserScale), 0);
  graphics.GetScaleValueForObject(object, scale);
  EXPECT_EQ(scale, (Vec3<double>{2.0, 1.25, 1.0}));
  // Scaling keeps the part's centre in place.
  const ON_BoundingBox box = LayerBox(graphics, part);
  EXPECT_NEAR(box.m_min.x, -20, 1e-9);
  EXPECT_NEAR(box.m_max.x, 20, 1e-9);

  // Each increment counts from the factors 2, 1.25 and 1 reached above: 2 + 6 = 8 times 20 mm is
  // 160, and 2 - 1.99 = 0.01 times 20 mm is 0.2.
  struct Refusal {
    double sx, sy, sz;
    int code;
  } refusals[] = {
      {6.0, 0, 0, QRNG_ERROR_SCALE_BEYOND_VOLUME},    // 160 mm wide
      {0, 0, 7.0, QRNG_ERROR_SCALE_BEYOND_VOLUME},    // 160 mm high
      {-1.99, 0, 0, QRNG_ERROR_SCALE_BELOW_MINIMUM},  // 0.2 mm wide
      {-2.0, 0, 0, QRNG_ERROR_SCALE_BELOW_MINIMUM},   // a factor of zero
  };
  // A refused scale throws, so a call that returns at all is a failure. The factors are read again
  // after each refusal, because a partly applied one would also upset the sums of the rows that
  // follow.
  for (const Refusal& r : refusals) {
    try {
      graphics.ScaleLayerObject(part, r.sx, r.sy, r.sz, kUserScale);
      ADD_FAILURE() << "no refusal for " << r.sx << " " << r.sz;
    } catch (const QRNGraphicsExceptions& e) {
      EXPECT_EQ(e.GetCode(), r.code);
    }
    graphics.GetScaleValueForObject(object, scale);
    EXPECT_EQ(scale, (Vec3<double>{2.0, 1.25, 1.0}));
  }
  // Without the checks the part may outgrow the volume, and may then shrink again.
  ASSERT_EQ(graphics.ScaleLayerObject(part, 6.0, 0, 0, 0), 0);
  // The factor falls from 8 to 7.8, and 7.8 times 20 mm is 156. With the checks on this is still
  // accepted, since a part that is too large must be able to shrink step by step.
  EXPECT_EQ(graphics.ScaleLayerObject(part, -0.2, 0, 0, kUserScale), 0);  // still 156 mm
}

// The box is centred on x = 30, y = 5, with half sizes 20 and 5. After 30 + 60 = 90 degrees about
// Z these swap, giving 30 ± 5 in X and 5 ± 20 in Y.
TEST_F(ManagerTest, RotationTurnsAboutThePartsCentreAndAddsUp) {
  const ON_UUID part = AddPart(Box(10, 0, 0, 50, 10, 10));
  ASSERT_EQ(graphics.RotateLayerObject(part, 30, QRNG_AXIS_Z, 32), 0);
  ASSERT_EQ(graphics.RotateLayerObject(part, 60, QRNG_AXIS_Z, 32), 0);
  // An axis value of 4 is refused, and the total read next must still be 90, not 100.
  EXPECT_NE(graphics.RotateLayerObject(part, 10, 4, 32), 0);
  Vec3<double> rotate;
  graphics.GetRotateValueForObject(models.FirstObject(part), rotate);
  EXPECT_EQ(rotate, (Vec3<double>{0, 0, 90}));
  const ON_BoundingBox box = LayerBox(graphics, part);
  EXPECT_NEAR(box.m_min.x, 25, 1e-9);
  EXPECT_NEAR(box.m_max.x, 35, 1e-9);
  EXPECT_NEAR(box.m_min.y, -15, 1e-9);
  EXPECT_NEAR(box.m_max.y, 25, 1e-9);
}

// A part standing on the bed stays on it when it is turned or grown about
// its centre: its lowest point keeps its height, its centre its X and Y.
TEST_F(ManagerTest, TurnsAndKeptScalesLeaveTheLowestPointWhereItWas) {
  struct Step {
    const char* what;
    std::function<void(QRNGraphicsManager&, const ON_UUID&)> apply;
    // Expected lowest z after the step. Without the bed flag the centre stays at z = 10 and the
    // height of 24 reaches 12 either way, hence -2.
    double lowest;
    // Expected height. At 45 degrees about X, the 10 by 20 cross-section measures (10 + 20) /
    // sqrt(2), about 21.2.
    double height;
  } steps[] = {
      {"grown by a fifth",
       [](auto& g, auto& p) { g.ScaleLayerObject(p, 0.2, 0.2, 0.2, kUserScale); }, 0, 24},
      {"grown four times by 5 %",
       [](auto& g, auto& p) {
         // Four increments of 0.05 add up to a factor of 1.2 and so a height of 24; multiplying
         // them would give about 24.3.
         for (int i = 0; i < 4; ++i) g.ScaleLayerObject(p, 0.05, 0.05, 0.05, kUserScale);
       },
       0, 24},
      {"shrunk", [](auto& g, auto& p) { g.ScaleLayerObject(p, -0.5, -0.5, -0.5, kUserScale); }, 0,
       10},
      {"turned 45 degrees about X",
       [](auto& g, auto& p) { g.RotateLayerObject(p, 45, QRNG_AXIS_X, 32); }, 0,
       30 / std::sqrt(2.0)},
      {"turned 90 degrees about Y in steps",
       [](auto& g, auto& p) {
         // Nine turns of 10 degrees lay the part on its side, so its width of 10 becomes the
         // height. The lowest point must hold across all the turns together.
         for (int i = 0; i < 9; ++i) g.RotateLayerObject(p, 10, QRNG_AXIS_Y, 32);
       },
       0, 10},
      // Without the flag a scale keeps the centre, as before.
      {"grown without keeping it on the bed",
       [](auto& g, auto& p) { g.ScaleLayerObject(p, 0.2, 0.2, 0.2, 0); }, -2, 24},
  };
  for (const Step& step : steps) {
    // A new part for each step, so no factor or angle carries over from the step before.
    const ON_UUID part = AddPart(Box(-5, -5, 0, 5, 5, 20));
    step.apply(graphics, part);
    const ON_BoundingBox box = LayerBox(graphics, part);
    EXPECT_NEAR(box.m_min.z, step.lowest, 1e-9) << step.what;
    EXPECT_NEAR(box.m_max.z - box.m_min.z, step.height, 1e-6) << step.what;
    EXPECT_NEAR(box.Center().x, 0, 1e-9) << step.what;
    EXPECT_NEAR(box.Center().y, 0, 1e-9) << step.what;
  }
}

TEST_F(ManagerTest, LayersShownAgainKeepTheirTransformsAndDeletedPartsLeaveTheUndoSteps) {
  const ON_UUID a = AddPart(Box(-10, -10, 0, 10, 10, 20));
  double ox, oy, oz;
  graphics.StartRecordingLayerTransformations({a});
  graphics.TranslateLayerObject(a, 7, 0, 0, ox, oy, oz, kUserMove);
  graphics.CommitLayerTransformations({a});
  // Added to the model only; the CreateGraphicsLayer call below is what shows it. That call lists
  // a again, which must neither reset its move of 7 nor lose its undo step.
  const ON_UUID b = models.AddBox(Model::Main, Box(20, 20, 0, 30, 30, 10));
  ASSERT_EQ(graphics.CreateGraphicsLayer({a, b}, 3, 2, 1), 0);
  EXPECT_NEAR(XformOf(a).m_xform[0][3], 7, 1e-12);
  EXPECT_EQ(graphics.GetUndoStackCount(), 1);

  // The only undo step concerned a alone, so it goes with the part and the count drops to 0.
  ASSERT_EQ(graphics.DestroyGraphicsLayerObject({a}), 0);
  EXPECT_EQ(graphics.GetUndoStackCount(), 0);
  ON_Xform x;
  EXPECT_NE(graphics.GetXFormForUUID(models.FirstObject(a), x), 0);
  std::vector<ON_UUID> missing;
  graphics.GetUUIDsOfNonExistentObjects({models.FirstObject(a), models.FirstObject(b)}, missing);
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(Key(missing[0]), Key(models.FirstObject(a)));
}

// TranslateGraphicsObject and the reset take object ids, not layer ids. Both the layer's box and
// the transform handed to the model must follow, first to z = 3 and then back to 0.
TEST_F(ManagerTest, DirectTranslationAndResetReachTheModel) {
  const ON_UUID part = AddPart(Box(-10, -10, 0, 10, 10, 20));
  const ON_UUID object = models.FirstObject(part);
  ASSERT_EQ(graphics.TranslateGraphicsObject({object}, 1, 2, 3), 0);
  EXPECT_EQ(models.handedTransforms.at(Key(object)).first.m_xform[2][3], 3.0);
  EXPECT_NEAR(LayerBox(graphics, part).m_min.z, 3.0, 1e-12);
  ASSERT_EQ(graphics.ResetGraphicsObjectTransforms({object}), 0);
  EXPECT_EQ(models.handedTransforms.at(Key(object)).first.m_xform[2][3], 0.0);
  EXPECT_NEAR(LayerBox(graphics, part).m_min.z, 0.0, 1e-12);
  ASSERT_EQ(graphics.SetCopyTransformationsToGeometryObjects({object}, true), 0);
}

TEST_F(ManagerTest, DrawsDoNothingBeforeInitAndAfterExit) {
  QRNGraphicsManager fresh;
  EXPECT_NE(fresh.GraphicsDraw(), 0);
  EXPECT_NE(fresh.StartGraphicsRendering(0), 0);
  AddPart(Box(-10, -10, 0, 10, 10, 20));
  ASSERT_EQ(graphics.GraphicsExit(), 0);
  // The four draws share one signature, so the braced list has a single pointer-to-member type. A
  // draw that takes an argument, like StartGraphicsRendering, can't join it.
  for (auto draw :
       {&QRNGraphicsManager::GraphicsDraw, &QRNGraphicsManager::GraphicsThumbnailDraw,
        &QRNGraphicsManager::GraphicsObjectOnlyDraw, &QRNGraphicsManager::GraphicsSampleDraw})
    EXPECT_NE((graphics.*draw)(), 0);
  EXPECT_EQ(graphics.GetUndoStackCount(), 0);
  EXPECT_EQ(graphics.GraphicsExit(), 0);  // a second exit is harmless
}

}  // namespace
