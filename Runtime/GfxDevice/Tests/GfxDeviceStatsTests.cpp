#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceStats.h"

TEST(GfxDeviceStats, ScreenMemoryFollowsSizeBytesAndSamples)
{
    GfxDeviceStats stats;
    EXPECT_EQ(64 * 64 * 12, stats.screenMemoryBytes);
    stats.SetScreenParams(640, 480, 4, 4, 4, 0);
    EXPECT_EQ(3686400, stats.screenMemoryBytes);
    stats.SetScreenParams(320, 240, -1, -1, -1, -1);
    EXPECT_EQ(921600, stats.screenMemoryBytes) << "negative bytes and samples keep the stored values";
    stats.SetScreenParams(100, 100, 2, 4, 4, 4);
    EXPECT_EQ(100 * 100 * (4 + 4 * (2 + 4)), stats.screenMemoryBytes);
    EXPECT_EQ(100, stats.screenWidth);
}

TEST(GfxDeviceStats, ResettingAFrameKeepsScreenMemoryAndTimer)
{
    GfxDeviceStats stats;
    stats.SetScreenParams(640, 480, 4, 4, 4, 0);
    stats.AddDrawCall(10, 30);
    stats.AddBatch(4, 8, 3);
    stats.renderTargetChanges = 2;
    stats.cameraTime = 99;
    stats.renderTextureMemoryBytes = 4096;
    stats.timerStart = 1.5;
    stats.frameTime = 0.25f;
    stats.ResetFrameCounters();
    EXPECT_EQ(0, stats.drawCalls);
    EXPECT_EQ(0, stats.triangles);
    EXPECT_EQ(0, stats.batches);
    EXPECT_EQ(0, stats.renderTargetChanges);
    EXPECT_EQ(0, stats.cameraTime);
    EXPECT_EQ(640, stats.screenWidth);
    EXPECT_EQ(3686400, stats.screenMemoryBytes);
    EXPECT_EQ(4096, stats.renderTextureMemoryBytes);
    EXPECT_EQ(1.5, stats.timerStart);
    EXPECT_EQ(0.25f, stats.frameTime);
}

TEST(GfxDeviceStats, DrawsCountPrimitivesAsTrianglesTooAndBatchesCountCalls)
{
    GfxDeviceStats stats;
    stats.AddDrawCall(2, 4);
    stats.AddDrawCall(1, 3);
    EXPECT_EQ(2, stats.drawCalls);
    EXPECT_EQ(3, stats.triangles);
    EXPECT_EQ(3, stats.primitives);
    EXPECT_EQ(7, stats.vertices);
    stats.AddBatch(12, 24, 5);
    EXPECT_EQ(1, stats.batches);
    EXPECT_EQ(5, stats.batchedDrawCalls);
    EXPECT_EQ(12, stats.batchedTriangles);
    EXPECT_EQ(24, stats.batchedVertices);
}
