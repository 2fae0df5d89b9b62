/*
 * Draws a FrameData with OpenGL ES 3.0 into whatever framebuffer is bound, and can read the
 * picture back. Init builds the shader programs and shared buffers and must succeed before
 * anything is drawn. Render then runs the camera passes in order, each turned into instanced
 * batches by BuildDrawList, and lays the UI over them in one shared upload. It also records the
 * target and its size, which ReadPixels relies on; RenderToPixels wraps both calls around a
 * temporary framebuffer and puts the record back. Meshes and textures reach GL through the
 * resource cache.
 */
#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <chrono>
#include <cstring>
#include <iterator>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlResourceCache.h"
#include "engine/render/gl/GlShaders.h"

namespace wr {

namespace {

using gl::GlResourceCache;
using gl::MeshProgram;

// The GL context current during Init has to be current for the later calls too, the destructor
// included, since the object names kept here mean nothing in an unrelated context.
class GlRenderer final : public Renderer {
 public:
  ~GlRenderer() override { Shutdown(); }

  bool Init() override {
    if (ready_) return true;
    // glGetString returns null when no context is current, which makes it a cheap test before any
    // other GL call.
    const GLubyte* version = glGetString(GL_VERSION);
    if (!version) {
      Log::Error("Render: no current GL ES context");
      return false;
    }
    Log::Info(std::string("Render: ") + reinterpret_cast<const char*>(version) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    // Outline shells are flat colour, so they need no lit or textured variants;
    // only lit kinds tell a back face from a front one.
    for (unsigned v = 0; v < gl::kVariantCount; ++v) {
      bool outline = v & gl::kVariantOutline, twoSided = v & gl::kVariantTwoSided;
      // Skipped combinations keep program 0. RenderPass passes over those slots, and DrawBatchNow
      // builds its index so that it does not land on one.
      if (outline && v != gl::kVariantOutline) continue;
      if (twoSided && !(v & gl::kVariantLit)) continue;
      programs_[v] = gl::BuildMeshProgram(v);
      if (!programs_[v].program) return false;
    }
    ui_ = gl::BuildUiProgram();
    if (!ui_.program) return false;

    // A single white texel, bound wherever a draw has no texture of its own or the cache returns 0
    // for it.
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const uint8_t px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenBuffers(1, &instanceBuffer_);

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &uiIbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    // The element buffer binding is stored in the vertex array, so it is made while uiVao_ is
    // bound. RenderUi counts on this and does not bind uiIbo_ again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    auto at = gl::BufferOffset;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), at(offsetof(UiVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), at(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales the colour bytes, so the shader reads 255 as 1.0 and 0 as 0.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), at(offsetof(UiVertex, rgba)));
    glBindVertexArray(0);
    ready_ = true;
    return true;
  }

  void Render(const FrameData& frame) override {
    auto start = std::chrono::steady_clock::now();
    // Reset before the ready check, so a call that draws nothing reports zeros and not the figures
    // of an earlier frame.
    stats_ = RenderStats{};
    if (!ready_) {
      if (!warnedNotReady_) Log::Error("Render: Render() before a successful Init(); nothing drawn");
      warnedNotReady_ = true;
      return;
    }
    cache_.Sweep();
    SweepTextureCells();
    // The caller chooses the target by binding it. Its name is kept so that ReadPixels reads the
    // same framebuffer even if another has been bound since.
    GLint fb = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);
    framebuffer_ = static_cast<GLuint>(fb);
    width_ = frame.width;
    height_ = frame.height;
    if (width_ > 0 && height_ > 0) {
      // Scene winding is counter-clockwise about the outward normal; the
      // view's Z mirror turns that clockwise on screen.
      glFrontFace(GL_CW);
      glDepthFunc(GL_LEQUAL);
      for (const CameraPass& pass : frame.passes) RenderPass(pass);
      RenderUi(frame);
      glBindVertexArray(0);
    }
    // Warns when skipping starts, not on each frame it lasts: skipped counts of 0, 3, 3, 0, 2 in
    // successive calls log at the second and the fifth.
    if (stats_.skippedItems > 0 && lastSkipped_ == 0)
      Log::Warning("Render: " + std::to_string(stats_.skippedItems) +
                   " draw items have no mesh, no material or a missing sub-mesh; skipping them");
    lastSkipped_ = stats_.skippedItems;
    stats_.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }

  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override {
    // A failed read reports a size of 0 x 0 and leaves rgba as it was, since rgba is resized after
    // the last check.
    width = height = 0;
    if (!ready_ || width_ <= 0 || height_ <= 0) return false;
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    std::vector<uint8_t> flipped(static_cast<size_t>(width_) * height_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (glGetError() != GL_NO_ERROR) {
      Log::Error("Render: reading the framebuffer failed");
      return false;
    }
    size_t row = static_cast<size_t>(width_) * 4;
    rgba.resize(flipped.size());
    // GL returns the bottom row first and callers get the top row first. With a height of 3,
    // output rows 0, 1 and 2 come from read rows 2, 1 and 0.
    for (int y = 0; y < height_; ++y)
      std::memcpy(rgba.data() + y * row, flipped.data() + (height_ - 1 - y) * row, row);
    width = width_;
    height = height_;
    return true;
  }

  // Render draws into the bound framebuffer, so binding a temporary one is enough to redirect it.
  // The caller's framebuffer and viewport are noted first and put back whether or not the target
  // could be made.
  bool RenderToPixels(const FrameData& frame, std::vector<uint8_t>& rgba) override {
    if (!ready_ || frame.width <= 0 || frame.height <= 0) return false;
    GLint previousFb = 0;
    GLint previousViewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFb);
    glGetIntegerv(GL_VIEWPORT, previousViewport);
    GLuint fbo = 0;
    GLuint buffers[2] = {0, 0};
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(2, buffers);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, frame.width, frame.height);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, frame.width, frame.height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!ok) Log::Error("Render: the offscreen target could not be created");
    if (ok) {
      // Render() and ReadPixels() work on the bound target; the window's
      // frame state is put back afterwards so a screenshot still reads it.
      GLuint savedFb = framebuffer_;
      int savedW = width_, savedH = height_;
      RenderStats savedStats = stats_;
      Render(frame);
      int w = 0, h = 0;
      ok = ReadPixels(rgba, w, h);
      framebuffer_ = savedFb;
      width_ = savedW;
      height_ = savedH;
      stats_ = savedStats;
    }
    // Rebinds before deleting, because deleting a framebuffer that is still bound drops the
    // binding to 0, which need not be the one the caller had.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFb));
    glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);
    glDeleteRenderbuffers(2, buffers);
    glDeleteFramebuffers(1, &fbo);
    return ok;
  }

  RenderStats Stats() const override { return stats_; }
  bool IsNull() const override { return false; }

 private:
  // viewportRect holds fractions of the frame: on a width of 800, x = 0.5 and z = 0.5 give a
  // viewport from pixel 400 that is 400 wide. A rectangle that rounds to nothing skips the pass,
  // its clear included.
  void RenderPass(const CameraPass& pass) {
    const Vec4& r = pass.viewportRect;
    auto x = static_cast<GLint>(std::lround(r.x * width_)), y = static_cast<GLint>(std::lround(r.y * height_));
    auto w = static_cast<GLsizei>(std::lround(r.z * width_)), h = static_cast<GLsizei>(std::lround(r.w * height_));
    if (w <= 0 || h <= 0) return;
    glViewport(x, y, w, h);
    GLbitfield clear = (pass.clearColorBuffer ? GL_COLOR_BUFFER_BIT : 0u) | (pass.clearDepth ? GL_DEPTH_BUFFER_BIT : 0u);
    if (clear) {
      // glClear ignores the viewport but obeys the scissor and the write masks. Without the
      // scissor, a pass covering part of the frame would wipe the other passes' pixels; without
      // the depth mask, depth would keep its old values.
      glEnable(GL_SCISSOR_TEST);
      glScissor(x, y, w, h);
      glDepthMask(GL_TRUE);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      const Color& c = pass.clearColor;
      glClearColor(c.r, c.g, c.b, c.a);
      glClear(clear);
      glDisable(GL_SCISSOR_TEST);
    }

    BuildDrawList(pass, list_);
    stats_.skippedItems += list_.skippedItems;
    // Tested after the clear, so a camera that sees nothing still clears its area.
    if (list_.batches.empty()) return;

    // The matrices of the batches go into one buffer in list order, and the draw loop below counts
    // through them the same way: batches of 3, 1 and 5 instances start at matrices 0, 3 and 4.
    instanceData_.clear();
    for (const DrawBatch& b : list_.batches) instanceData_.insert(instanceData_.end(), b.models.begin(), b.models.end());
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, instanceData_.size() * sizeof(Mat4), instanceData_.data(), GL_STREAM_DRAW);

    Mat4 viewProj = pass.proj * pass.view;
    // A zero vector cannot be normalised without dividing by zero, so such a light shines straight
    // down.
    Vec3 lightDir = glm::length2(pass.lightDirection) > 0 ? glm::normalize(pass.lightDirection) : Vec3(0, -1, 0);
    // Uniform values belong to a program, so each built one gets the pass values here.
    // DrawBatchNow can then switch programs and set just what differs per batch.
    for (auto& p : programs_) {
      if (!p.program) continue;
      glUseProgram(p.program);
      glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
      glUniform3fv(p.lightDir, 1, glm::value_ptr(lightDir));
      glUniform3f(p.lightColor, pass.lightColor.r, pass.lightColor.g, pass.lightColor.b);
      glUniform3f(p.ambient, pass.ambient.r, pass.ambient.g, pass.ambient.b);
      glUniform3fv(p.cameraPos, 1, glm::value_ptr(pass.position));
      glUniform3f(p.fogColor, pass.fogColor.r, pass.fogColor.g, pass.fogColor.b);
      glUniform2f(p.fogRange, pass.fogStart, pass.fogEnd);
      glUniform1i(p.fogOn, pass.fog ? 1 : 0);
      glUniform1i(p.tex, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);

    size_t instanceOffset = 0;
    for (const DrawBatch& b : list_.batches) {
      DrawBatchNow(b, instanceOffset);
      instanceOffset += b.models.size();
    }
    // A transparent batch may have been last. Depth writes must be on again for the next clear,
    // and blending is not left on for later drawing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  // instanceOffset counts matrices, not bytes, from the start of instanceBuffer_.
  void DrawBatchNow(const DrawBatch& b, size_t instanceOffset) {
    const GlResourceCache::MeshEntry& mesh = cache_.Mesh(*b.mesh, instanceBuffer_);
    // The caller advances the offset even when nothing is drawn here, so the batches after this
    // one still find their own matrices.
    if (!mesh.valid) return;
    const Material& m = *b.material;
    unsigned variant = 0;
    // An outline batch shares its object's material, so the batch flag overrides the material's
    // shader kind.
    ShaderKind kind = b.outline ? ShaderKind::Outline : m.shader;
    if (kind == ShaderKind::LitColor || kind == ShaderKind::LitTextured) variant |= gl::kVariantLit;
    if (kind == ShaderKind::LitTextured || kind == ShaderKind::UnlitTextured) variant |= gl::kVariantTextured;
    // Two-sided programs exist for lit kinds alone, so an unlit double-sided material keeps its
    // plain variant and just has culling turned off below.
    if ((variant & gl::kVariantLit) && m.doubleSided) variant |= gl::kVariantTwoSided;
    // Assigned, not or-ed in, because the outline program was built without any other bit.
    if (kind == ShaderKind::Outline) variant = gl::kVariantOutline;
    const MeshProgram& p = programs_[variant];
    glUseProgram(p.program);

    Color color = kind == ShaderKind::Outline ? m.outlineColor : m.color;
    glUniform4f(p.color, color.r, color.g, color.b, color.a);
    glUniform1f(p.outlineWidth, kind == ShaderKind::Outline ? m.outlineWidth : 0.0f);
    GLuint tex = white_;
    if ((variant & gl::kVariantTextured) && m.texture) {
      GLuint t = cache_.Texture(*m.texture);
      if (t) tex = t;
    }
    glBindTexture(GL_TEXTURE_2D, tex);

    if (kind == ShaderKind::Outline) {
      // Only the shell's far side is drawn, so the object itself covers the
      // shell everywhere except just outside its silhouette.
      glEnable(GL_CULL_FACE);
      glCullFace(GL_FRONT);
    } else if (m.doubleSided) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
    }
    bool blended = m.transparent || (kind == ShaderKind::Outline && m.outlineColor.a < 1.0f);
    if (blended) {
      glEnable(GL_BLEND);
      // Alpha has factors of its own so that an opaque target stays opaque: a source alpha of 0.5
      // over 1.0 gives 0.5 + 0.5 = 1.0, where the colour factors would give 0.25 + 0.5 = 0.75.
      // This shows in pictures read back with their alpha.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
      glDisable(GL_BLEND);
    }
    // Transparent surfaces are still tested against depth but do not write it, so they cannot hide
    // what is drawn after them.
    glDepthMask(m.transparent ? GL_FALSE : GL_TRUE);

    glBindVertexArray(mesh.vao);
    // glVertexAttribPointer records the buffer bound at the time of the call, so the instance
    // buffer has to be bound before the loop.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // ES 3.0 cannot start a draw at a given instance, so the attributes are pointed at the batch's
    // first matrix instead. A matrix takes four vec4 slots: with instanceOffset 3 and 64-byte
    // matrices the columns start at bytes 192, 208, 224 and 240.
    for (GLuint c = 0; c < 4; ++c)
      glVertexAttribPointer(gl::kAttribModel + c, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                            gl::BufferOffset(instanceOffset * sizeof(Mat4) + sizeof(Vec4) * c));
    SubMesh sm = b.mesh->GetSubMesh(b.subMesh);
    auto count = static_cast<GLsizei>(b.models.size());
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                            gl::BufferOffset(sm.indexStart * sizeof(uint32_t)), count);
    ++stats_.drawCalls;
    stats_.instances += count;
    // Counts triangles over the instances: 36 indices drawn 10 times add 12 * 10 = 120.
    stats_.triangles += static_cast<int64_t>(sm.indexCount / 3) * count;
  }

  // Works in two walks over frame.ui: the first gathers vertices, indices and one index range per
  // batch, the second draws the ranges in the same order, so later batches cover earlier ones.
  void RenderUi(const FrameData& frame) {
    if (frame.ui.empty()) return;
    // All batches share one upload; indices are rebased because ES 3.0 has
    // no base-vertex draws.
    uiVerts_.clear();
    uiIndices_.clear();
    uiRanges_.clear();
    for (const UiBatch& b : frame.ui) {
      // Vertex count before this batch, kept so that its vertices can be taken off again if no
      // triangle remains.
      auto base = static_cast<uint32_t>(uiVerts_.size());
      size_t first = uiIndices_.size();
      if (!UiBatchIndicesValid(b)) {
        Log::Error("Render: UI batch has indices past its vertices or a partial triangle; skipped");
        // An empty range still takes a slot, because the draw loop matches uiRanges_ to frame.ui
        // by position.
        uiRanges_.push_back({first, 0});
        continue;
      }
      size_t count = AppendTrimmedUiTriangles(b, b.texture ? &TextureCells(*b.texture) : nullptr, uiVerts_, uiIndices_);
      if (count == 0) uiVerts_.resize(base);
      uiRanges_.push_back({first, count});
    }
    if (uiIndices_.empty()) return;

    // The last camera pass may have left a smaller viewport, while the UI spans the whole frame.
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui_.program);
    glUniform2f(ui_.screen, static_cast<float>(width_), static_cast<float>(height_));
    glUniform1i(ui_.tex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, uiVerts_.size() * sizeof(UiVertex), uiVerts_.data(), GL_STREAM_DRAW);
    // Goes into uiIbo_, which became the element buffer when uiVao_ was bound above.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, uiIndices_.size() * sizeof(uint32_t), uiIndices_.data(), GL_STREAM_DRAW);

    for (size_t i = 0; i < frame.ui.size(); ++i) {
      const UiBatch& b = frame.ui[i];
      auto [first, count] = uiRanges_[i];
      if (count == 0) continue;
      GLuint tex = white_;
      if (b.texture) {
        GLuint t = cache_.Texture(*b.texture);
        if (t) tex = t;
      }
      glBindTexture(GL_TEXTURE_2D, tex);
      glUniform1i(ui_.coverage, b.coverageAlpha ? 1 : 0);
      if (b.clip) {
        // Clip rectangles are top-left based; GL scissor is bottom-left.
        glEnable(GL_SCISSOR_TEST);
        auto sx = static_cast<GLint>(std::floor(b.clipRect.x));
        // A negative size is raised to 0, which clips everything away; glScissor would refuse it
        // and keep the previous rectangle.
        auto sw = static_cast<GLsizei>(std::ceil(std::max(b.clipRect.z, 0.0f)));
        auto sh = static_cast<GLsizei>(std::ceil(std::max(b.clipRect.w, 0.0f)));
        // Turns the distance from the top into one from the bottom: at a height of 600, a clip
        // with y = 100 and a height of 50 gives 600 - 100 - 50 = 450.
        auto sy = static_cast<GLint>(std::floor(height_ - b.clipRect.y - b.clipRect.w));
        glScissor(sx, sy, sw, sh);
      } else {
        // The scissor test stays on between draws, so an unclipped batch would otherwise inherit
        // the clip of the one before it.
        glDisable(GL_SCISSOR_TEST);
      }
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                     gl::BufferOffset(first * sizeof(uint32_t)));
      ++stats_.drawCalls;
      stats_.triangles += static_cast<int64_t>(count / 3);
    }
    // Undoes the clip, blending and depth mask set for the UI. Depth test and culling stay off, as
    // camera passes set both for themselves.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }

  // A UI texture's shown cells, worked out again when its pixels change.
  const UiTextureCells& TextureCells(const Texture& texture) {
    CellsEntry& e = cells_[texture.Identity().Id()];
    if (e.revision != texture.Revision()) {
      // The weak token does not keep the texture alive; it lets SweepTextureCells see that the
      // texture is gone.
      e.token = texture.Identity().Token();
      e.revision = texture.Revision();
      e.cells = BuildUiTextureCells(texture);
    }
    return e.cells;
  }

  // Render calls this before any drawing, so no entry is erased while RenderUi uses a reference
  // from TextureCells. Erasing returns the next iterator, which keeps the walk valid.
  void SweepTextureCells() {
    for (auto it = cells_.begin(); it != cells_.end();)
      it = it->second.token.expired() ? cells_.erase(it) : std::next(it);
  }

  // Does nothing unless Init succeeded. The deletes go to the current context, so the renderer
  // must be destroyed before its context is.
  void Shutdown() {
    if (!ready_) return;
    cache_.Clear();
    for (auto& p : programs_)
      if (p.program) glDeleteProgram(p.program);
    if (ui_.program) glDeleteProgram(ui_.program);
    glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteVertexArrays(1, &uiVao_);
    glDeleteBuffers(1, &uiVbo_);
    glDeleteBuffers(1, &uiIbo_);
    ready_ = false;
  }

  bool ready_ = false;
  bool warnedNotReady_ = false;
  // Indexed by the variant bits: lit, textured, outline, two-sided.
  std::array<MeshProgram, gl::kVariantCount> programs_{};
  gl::UiProgram ui_;
  GLuint white_ = 0, instanceBuffer_ = 0, uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
  // Target and size of the last Render call that got past the ready check, as ReadPixels needs
  // them. RenderToPixels saves and restores these fields around its own frame.
  GLuint framebuffer_ = 0;
  int width_ = 0, height_ = 0;
  int lastSkipped_ = 0;
  GlResourceCache cache_;
  // This list and the vectors below are refilled for each pass or frame and are members so that
  // their memory is reused.
  DrawList list_;
  std::vector<Mat4> instanceData_;
  std::vector<UiVertex> uiVerts_;
  std::vector<uint32_t> uiIndices_;
  // First index and index count of each UI batch, in the order of frame.ui; a count of 0 means the
  // batch is not drawn.
  std::vector<std::pair<size_t, size_t>> uiRanges_;
  struct CellsEntry {
    std::weak_ptr<const void> token;
    uint64_t revision = 0;
    UiTextureCells cells;
  };
  // Keyed by texture identity, not address, so a new texture that lands at an old one's address is
  // not taken for it.
  std::unordered_map<uint64_t, CellsEntry> cells_;
  RenderStats stats_;
};

}  // namespace

// The renderer comes back uninitialised: the caller makes a context current and calls Init before
// drawing.
std::unique_ptr<Renderer> CreateGlRenderer() { return std::make_unique<GlRenderer>(); }

}  // namespace wr
