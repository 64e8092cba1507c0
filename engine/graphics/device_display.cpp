/*
 * Implements the display handler over the platform video device. The TPlatformData constructor
 * reads the low-memory setting from the display settings file. Create and Destroy install and
 * remove the one global instance together with the out-of-video-memory handler and a
 * texture-display adaptor that answers texture data from the handler's state. The setters forward
 * drawing state to the device; most return at once without a device, and each failed device call
 * is logged with the source line of its caller. SetBlendMode turns a blend mode into source and
 * destination factors, and ApplyDefaultRenderState lays down the starting state.
 */
#include "engine/graphics/device_display.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/base/config.h"
#include "engine/core/base/log.h"
#include "engine/core/files/file.h"
#include "engine/core/files/xml.h"
#include "engine/graphics/display_host.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/texture_display.h"

namespace {

// The source tag handed to LogDxError together with the failing line.
constexpr char kSource[] = ".\\dxdisplayhandler";
constexpr char kDisplaySettings[] = "common:display.xml";
// Stands for a setting the file does not hold.
constexpr char kUnread[] = "<unread>";

// The <Settings> element of the display settings file; null when the file holds none.
const TXmlNode* LoadSettings(TXmlNode& root) {
    if (!root.Load(kDisplaySettings)) return nullptr;
    // The root itself when the file's root element is Settings, otherwise its Settings child.
    return root.GetName() == TString("Settings") ? &root : root.FindChild("Settings");
}

platform::video::Matrix ToMatrix(const TMat4& m) {
    platform::video::Matrix r;
    // Copies row by row: index 6 goes to row 1, column 2; FromMatrix reverses the same mapping.
    for (int i = 0; i < 16; ++i) r.m[i / 4][i % 4] = m.m[i];
    return r;
}

TMat4 FromMatrix(const platform::video::Matrix& m) {
    float values[16];
    for (int i = 0; i < 16; ++i) values[i] = m.m[i / 4][i % 4];
    return TMat4(values);
}

platform::video::ColorValue ToColorValue(TColor c) {
    // Channels scale from 0–255 to 0–1, so 255 becomes 1.0 and 51 becomes 0.2.
    return {c.R() / 255.0f, c.G() / 255.0f, c.B() / 255.0f, c.A() / 255.0f};
}

// Installed as the out-of-video-memory handler by Create; does nothing while no platform instance
// exists.
void RunOutOfVideoMemory() {
    if (TPlatform* platform = TPlatform::Instance()) platform->OnOutOfVideoMemory();
}

// What texture data asks of the display, answered from the display handler.
class TPlatformTextureDisplay : public ITextureDisplay {
public:
    platform::video::DisplayObject* GetDisplayObject() override { return Ready() ? Data()->directDraw : nullptr; }
    const platform::video::DeviceDescription* GetDeviceDescription() override {
        return Ready() ? &Data()->context->GetDeviceDescription() : nullptr;
    }
    platform::video::Surface* GetDepthBuffer() override {
        return Ready() ? Data()->backSurface->ZBuffer().get() : nullptr;
    }
    bool RequiresSquareTextures() override { return Data()->squareTexturesOnly; }
    int GetScreenBits() override {
        // 16 when the low-memory setting is on, the display is 16 bits deep or textures were
        // switched to 16 bits; 32 otherwise.
        return Data()->lowMemoryVideo || Data()->displayDepth == 16 || Data()->sixteenBitTextures ? 16 : 32;
    }
    // Keeps the running total and its peak and publishes both as decimal text on every change:
    // adding 100, then 50, then -120 leaves a total of 30 and a peak of 150.
    void AddTextureMemory(int64_t bytes) override {
        textureMemory_ += bytes;
        maxTextureMemory_ = std::max(maxTextureMemory_, textureMemory_);
        SetConfig("texture_ram_allocated", TString::Format("%lld", static_cast<long long>(textureMemory_)));
        SetConfig("max_texture_ram_allocated", TString::Format("%lld", static_cast<long long>(maxTextureMemory_)));
    }
    void OnRestoreFailed() override { TPlatform::Instance()->MarkDirectXBrokenThrottled(); }
    void OnOutOfVideoMemory() override { TPlatform::Instance()->OnOutOfVideoMemory(); }
    void SwitchTo16BitTextures() override { Data()->sixteenBitTextures = true; }
    void TryRenderTarget(const std::shared_ptr<platform::video::Surface>& surface) override {
        if (!Ready()) return;
        TPlatformData& d = *Data();
        std::shared_ptr<platform::video::Surface> current = d.currentTarget ? d.currentTarget : d.screenTarget;
        // The switches set the viewport to the whole target: a texture made during a frame keeps the frame's.
        TRect viewport = d.viewport;
        // Switching to the new surface and straight back checks it with the device; the results
        // are not looked at.
        d.SwitchRenderTarget(current, surface);
        d.SwitchRenderTarget(surface, current);
        // Puts back the viewport saved before the switches reset it.
        TPlatform::Instance()->SetViewport(viewport.left, viewport.top, viewport.right, viewport.bottom);
    }
    bool AlphaTargetsAt32Bits() override { return Data()->alphaTargetsAt32Bits; }
    // True inside a scene or while a render target is bound.
    bool IsDrawing() override { return Data()->inScene || Data()->renderTarget; }

private:
    static TPlatformData* Data() { return TPlatform::Instance()->Data(); }
    // The display object, the device and the back surface must all exist before any of them is
    // handed out.
    static bool Ready() { return Data()->directDraw && Data()->device && Data()->backSurface; }

    int64_t textureMemory_ = 0, maxTextureMemory_ = 0;
};

}  // namespace

TPlatformData::TPlatformData() : context(std::make_unique<TDXContext>()) {
    // A hosted display reads no settings file and keeps the defaults.
    if (GetDisplayHost().IsHosted()) return;
    TString path = ResolveDiskPath(kDisplaySettings);
    std::error_code error;
    // A missing path or file is not reported; the error_code overload keeps symlink_status from
    // throwing.
    if (path.IsEmpty() || !std::filesystem::exists(std::filesystem::symlink_status(path.CStr(), error))) return;
    // Anything there but the settings the game writes (a cut or foreign file, a folder) is ignored, and said so.
    TXmlNode root;
    const TXmlNode* settings = LoadSettings(root);
    TString lowMemory = settings ? settings->GetAttribute("LowMemoryVideo", kUnread) : kUnread;
    // kUnread when the file would not load, holds no Settings element or lacks the LowMemoryVideo
    // attribute.
    if (lowMemory == kUnread) {
        LogPrintf("Display settings %s cannot be read: ignored", kDisplaySettings);
        return;
    }
    // Any nonzero integer turns the setting on, "2" as well as "1"; "0" leaves it off.
    if (lowMemory.ToInt() != 0) {
        lowMemoryVideo = true;
        LogPrintf("Low memory video card setting enabled!");
    }
}

TPlatformData::~TPlatformData() = default;

TPlatform::TPlatform() : data_(std::make_unique<TPlatformData>()) {}

// Null before Create and after Destroy.
TPlatform* TPlatform::Instance() {
    return GetGraphicsState().platform.get();
}

TPlatform* TPlatform::Create() {
    GraphicsState& state = GetGraphicsState();
    // Replaces, and so destroys, any instance made before.
    state.platform.reset(new TPlatform());
    SetOutOfVideoMemoryHandler(RunOutOfVideoMemory);
    // One for the process, so that the texture memory counts run on from one display to the next.
    if (!state.platformTextureDisplay) state.platformTextureDisplay = std::make_unique<TPlatformTextureDisplay>();
    SetTextureDisplay(state.platformTextureDisplay.get());
    return state.platform.get();
}

void TPlatform::Destroy() {
    GraphicsState& state = GetGraphicsState();
    // Unsets the texture display only when it is still this adaptor, so one installed since then
    // stays.
    if (&GetTextureDisplay() == state.platformTextureDisplay.get()) SetTextureDisplay(nullptr);
    SetOutOfVideoMemoryHandler(nullptr);
    state.platform.reset();
}

void TPlatform::SetRenderState(uint32_t state, uint32_t value, int line) {
    // Without a device nothing is sent; a failure is logged with the line the caller passed.
    if (!data_->device) return;
    platform::video::Result r = data_->device->SetRenderState(state, value);
    if (platform::video::Failed(r)) LogDxError(r, kSource, line);
}

void TPlatform::SetOption(const TString& name, const TString& value) {
    // Only a positive integer turns an option on: "1" and "5" do, while "0", "-1" and non-numbers
    // do not.
    bool on = value.ToInt() > 0;
    if (name == TString("antialias")) {
        data_->antialias = on;
        // The device gets 2 for antialiasing on and 0 for off.
        SetRenderState(platform::video::rs::kAntialias, on ? 2 : 0, __LINE__);
    } else if (name == TString("hint_antialias")) {
        data_->hintAntialias = on;
    } else if (name == TString("new_subtractive")) {
        data_->newSubtractive = on;
    } else if (name == TString("new_render_blend")) {
        data_->newRenderBlend = on;
    }
}

TString TPlatform::GetOption(const TString& name) {
    if (name == TString("antialias")) return data_->antialias ? "1" : "0";
    if (name == TString("hint_antialias")) return data_->hintAntialias ? "1" : "0";
    if (name == TString("new_subtractive")) return data_->newSubtractive ? "1" : "0";
    // Read-only: true for a low-memory setting or a display 15 or 16 bits deep; unknown names
    // answer the empty string.
    if (name == TString("16bitmode"))
        return data_->lowMemoryVideo || data_->displayDepth == 15 || data_->displayDepth == 16 ? "1" : "0";
    return "";
}

void TPlatform::SetDepthTest(bool on) {
    data_->depthTest = on;
    // The flag is kept even when no device exists and the render state goes nowhere.
    SetRenderState(platform::video::rs::kZEnable, on, __LINE__);
}

void TPlatform::SetDepthWrite(bool on) {
    data_->depthWrite = on;
    SetRenderState(platform::video::rs::kZWriteEnable, on, __LINE__);
}

void TPlatform::SetWorldTransform(const TMat4& m) {
    if (!data_->device) return;
    if (platform::video::Result r = data_->device->SetTransform(platform::video::transform::kWorld, ToMatrix(m));
        platform::video::Failed(r))
        LogDxError(r, kSource, __LINE__);
}

void TPlatform::SetViewTransform(const TMat4& m) {
    if (!data_->device) return;
    if (platform::video::Result r = data_->device->SetTransform(platform::video::transform::kView, ToMatrix(m));
        platform::video::Failed(r))
        LogDxError(r, kSource, __LINE__);
}

void TPlatform::GetWorldTransform(TMat4* m) {
    // A null m is ignored, and on a failed read *m keeps its old value.
    if (!data_->device || !m) return;
    platform::video::Matrix world;
    if (platform::video::Result r = data_->device->GetTransform(platform::video::transform::kWorld, &world);
        platform::video::Failed(r)) {
        LogDxError(r, kSource, __LINE__);
        return;
    }
    *m = FromMatrix(world);
}

void TPlatform::SetProjectionTransform(const TMat4& m) {
    if (!data_->device) return;
    // The projection and the change flag are recorded before the device call, so they stand even
    // if the device rejects the matrix.
    data_->projection = m;
    data_->viewChanged = true;
    if (platform::video::Result r = data_->device->SetTransform(platform::video::transform::kProjection, ToMatrix(m));
        platform::video::Failed(r))
        LogDxError(r, kSource, __LINE__);
}

void TPlatform::SetPerspective(float fieldOfView, float aspect, float nearZ, float farZ) {
    if (!data_->device) return;
    data_->nearZ = nearZ;
    data_->farZ = farZ;
    // An aspect of 0 is taken from the viewport, 800 by 600 giving 1.333; with a zero-height
    // viewport it falls back to 1.
    if (aspect == 0 && data_->viewport.Height() != 0)
        aspect = static_cast<float>(data_->viewport.Width()) / static_cast<float>(data_->viewport.Height());
    SetProjectionTransform(
        FromMatrix(platform::video::PerspectiveFovLH(fieldOfView, aspect == 0 ? 1.0f : aspect, nearZ, farZ)));
}

void TPlatform::SetMaterial(const TMaterial& material) {
    if (!data_->device) return;
    platform::video::Material m;
    m.diffuse = ToColorValue(material.diffuse);
    m.ambient = ToColorValue(material.ambient);
    if (platform::video::Result r = data_->device->SetMaterial(m); platform::video::Failed(r))
        LogDxError(r, kSource, __LINE__);
}

void TPlatform::SetAmbientColor(TColor color) {
    SetRenderState(platform::video::rs::kAmbient, color.Argb(), __LINE__);
}

void TPlatform::SetShadeMode(int mode) {
    // Mode 1 is flat and 2 Gouraud; other values change nothing.
    if (mode == 1 || mode == 2)
        SetRenderState(platform::video::rs::kShadeMode,
                       mode == 1 ? platform::video::shade::kFlat : platform::video::shade::kGouraud, __LINE__);
}

void TPlatform::SetCullMode(int mode) {
    // Mode 2 culls clockwise, 3 counter-clockwise, and any other value turns culling off.
    uint32_t value = mode == 2   ? platform::video::cull::kClockwise
                     : mode == 3 ? platform::video::cull::kCounterClockwise
                                 : platform::video::cull::kNone;
    SetRenderState(platform::video::rs::kCullMode, value, __LINE__);
}

void TPlatform::SetBlendMode(int32_t mode) {
    // The mode is stored even when out of range; such a mode then touches no render state.
    data_->blendMode = mode;
    if (mode < 0 || mode > BlendMultiply) return;
    // With colour output off, a zero source and unit destination factor leave the target's pixels
    // as they were, and alpha blending is left untouched.
    if (!data_->colorOutput) {
        SetRenderState(platform::video::rs::kSrcBlend, platform::video::blend::kZero, __LINE__);
        SetRenderState(platform::video::rs::kDestBlend, platform::video::blend::kOne, __LINE__);
        return;
    }
    // A coverage pass is render-target mode 4 with a target bound; in it alpha blending adds onto
    // the destination instead of covering it.
    bool coveragePass = data_->renderTargetMode == 4 && data_->renderTarget;
    uint32_t src = 0, dest = 0;
    switch (mode) {
        case BlendAlpha:
            src = platform::video::blend::kSrcAlpha;
            dest = coveragePass ? platform::video::blend::kOne : platform::video::blend::kInvSrcAlpha;
            break;
        case BlendAdditive:
            src = platform::video::blend::kSrcAlpha;
            dest = platform::video::blend::kOne;
            break;
        case BlendSubtractive:
            src = coveragePass
                      ? (data_->newSubtractive ? platform::video::blend::kOne : platform::video::blend::kSrcAlpha)
                      : platform::video::blend::kZero;
            dest = coveragePass
                       ? (data_->newSubtractive ? platform::video::blend::kOne : platform::video::blend::kInvSrcAlpha)
                       : platform::video::blend::kInvSrcColor;
            break;
        case BlendMultiply:
            src = platform::video::blend::kZero;
            dest = platform::video::blend::kSrcColor;
            break;
        default:
            break;
    }
    // src stays 0 when no case set it, as for BlendOpaque, and then the factors set earlier are
    // kept.
    if (src) {
        SetRenderState(platform::video::rs::kSrcBlend, src, __LINE__);
        SetRenderState(platform::video::rs::kDestBlend, dest, __LINE__);
    }
    // Alpha blending is on for every mode but BlendOpaque, and the texture stages are applied
    // again for the new mode.
    SetRenderState(platform::video::rs::kAlphaBlendEnable, mode != BlendOpaque, __LINE__);
    ApplyTextureStages();
}

void TPlatform::ApplyDefaultRenderState() {
    platform::video::Device* d = data_->device;
    if (!d) return;
    SetRenderState(platform::video::rs::kAmbient, 0xFFFFFFFF, __LINE__);
    // Through the setters, so the depth flags in the data match the device.
    SetDepthTest(true);
    SetDepthWrite(true);
    SetRenderState(platform::video::rs::kColorVertex, 1, __LINE__);
    SetRenderState(platform::video::rs::kLighting, 1, __LINE__);
    SetRenderState(platform::video::rs::kNormalizeNormals, 1, __LINE__);
    // All four colour sources come from the material set with SetMaterial.
    for (uint32_t source : {platform::video::rs::kDiffuseMaterialSource, platform::video::rs::kAmbientMaterialSource,
                            platform::video::rs::kSpecularMaterialSource, platform::video::rs::kEmissiveMaterialSource})
        SetRenderState(source, platform::video::material_source::kMaterial, __LINE__);
    SetRenderState(platform::video::rs::kSrcBlend, platform::video::blend::kSrcAlpha, __LINE__);
    SetRenderState(platform::video::rs::kDestBlend, platform::video::blend::kInvSrcAlpha, __LINE__);
    SetRenderState(platform::video::rs::kAlphaBlendEnable, 1, __LINE__);
    SetRenderState(platform::video::rs::kWrap0, 0, __LINE__);
    const std::pair<uint32_t, uint32_t> stage[] = {
        {platform::video::tss::kMagFilter, platform::video::filter::kLinear},
        {platform::video::tss::kMinFilter, platform::video::filter::kLinear},
        {platform::video::tss::kMipFilter, platform::video::filter::kMipLinear},
        {platform::video::tss::kColorArg1, platform::video::ta::kTexture},
        {platform::video::tss::kColorArg2, platform::video::ta::kCurrent},
        {platform::video::tss::kColorOp, platform::video::top::kModulate},
        {platform::video::tss::kAlphaArg1, platform::video::ta::kTexture},
        {platform::video::tss::kAlphaArg2, platform::video::ta::kCurrent},
        {platform::video::tss::kAlphaOp, platform::video::top::kModulate}};
    // Stage 0 modulates texture by the current colour for both colour and alpha; each setting that
    // fails is logged.
    for (auto [type, value] : stage)
        if (platform::video::Result r = d->SetTextureStageState(0, type, value); platform::video::Failed(r))
            LogDxError(r, kSource, __LINE__);
    // With a reference of 1 and greater-or-equal, pixels of alpha 0 are discarded and alpha 1 to
    // 255 pass.
    SetRenderState(platform::video::rs::kAlphaTestEnable, 1, __LINE__);
    SetRenderState(platform::video::rs::kAlphaRef, 1, __LINE__);
    SetRenderState(platform::video::rs::kAlphaFunc, platform::video::cmp::kGreaterEqual, __LINE__);
    SetRenderState(platform::video::rs::kShadeMode, platform::video::shade::kGouraud, __LINE__);
    // The first eight entries of the shared render-state cache are zeroed once the defaults are in
    // place.
    uint32_t* cache = GetGraphicsState().renderStateCache;
    std::fill(cache, cache + 8, 0);
}
