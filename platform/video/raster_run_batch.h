// Short textured runs of one colour gathered from the rows of a primitive, so that the kernels filter and tint them a
// chunk at a time: a small turned sprite's runs of a few pixels each cost more in calls and set-up than in pixels
// when each goes to the kernels alone.
#pragma once

#include "platform/video/raster_shader.h"

namespace platform::video::raster {

// Runs at most this long are gathered; longer ones pay their own set-up back.
constexpr int kGatheredRun = 32;

class RunBatch {
 public:
  // shader.spanWrite must be set; du, dv: the texture coordinates' steps a pixel along a row.
  RunBatch(const Shader& shader, uint32_t diffuse, uint32_t specular, double du, double dv)
      : shader_(shader),
        diffuse_(diffuse),
        specular_(specular),
        stepU_(shader.sampler.AlongU(0, du)),
        stepV_(shader.sampler.AlongV(0, dv)) {}

  // Pixels x0..x1 of row y (at most kGatheredRun), the first sampling at u, v. The pixels are written by Flush, or
  // by a later Add when the chunk is full.
  void Add(int y, int x0, int x1, double u, double v) {
    int n = x1 - x0 + 1;
    if (pixels_ + n > kSpanChunk) Flush();
    const Sampler& s = shader_.sampler;
    s.Fetch(s.AlongU(u, stepU_), s.AlongV(v, stepV_), n, colors_ + pixels_, &taps_, pixels_);
    runs_[runCount_++] = {reinterpret_cast<uint32_t*>(shader_.p.target->Row(y)) + x0, n};
    pixels_ += n;
  }

  // Filters, tints and writes the runs gathered.
  void Flush() {
    if (pixels_ == 0) return;
    if (shader_.sampler.linear) shader_.kernels.bilinear(taps_, pixels_, colors_);
    shader_.CombineSpan(colors_, pixels_, diffuse_, specular_);
    const uint32_t* from = colors_;
    for (int r = 0; r < runCount_; from += runs_[r].n, ++r)
      shader_.spanWrite(runs_[r].dst, from, runs_[r].n, 0, shader_.spanAlphaRef);
    runCount_ = pixels_ = 0;
  }

 private:
  struct Run {
    uint32_t* dst;
    int n;
  };
  const Shader& shader_;
  uint32_t diffuse_, specular_;
  TexelStep stepU_, stepV_;
  BilinearTaps taps_;
  uint32_t colors_[kSpanChunk];
  Run runs_[kSpanChunk];
  int runCount_ = 0, pixels_ = 0;
};

}  // namespace platform::video::raster
