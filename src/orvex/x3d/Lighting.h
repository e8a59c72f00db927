#ifndef ORVEX_X3D_LIGHTING_H
#define ORVEX_X3D_LIGHTING_H

#include "orvex/kernel/X3DComponentVisitor.h"
#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/X3DNode.h"

namespace Orvex {
namespace X3D {

/// Base of the lights: ambientIntensity, color, intensity and on. Writes each field that
/// differs from its default; on only as "FALSE".
class X3DLightNode : public X3DChildNode {
  public:
    X3DLightNode();
    X3DLightNode(float const& ambientIntensity, SFColor const& color, float const& intensity,
                 bool const& on);
    ~X3DLightNode() override;
    X3DLightNode& operator=(X3DLightNode const&) = default;

    void load(X3DFileElement const* element) override;
    SFString& write(SFString& s) const override;

    float const& getAmbientIntensity() const { return ambientIntensity_; }
    SFColor const& getColor() const { return color_; }
    float const& getIntensity() const { return intensity_; }
    bool const& getOn() const { return on_; }
    void setAmbientIntensity(float const& v) { ambientIntensity_ = v; }
    void setColor(SFColor const& v) { color_ = v; }
    void setIntensity(float const& v) { intensity_ = v; }
    void setOn(bool const& v) { on_ = v; }

  protected:
    X3DLightNode(X3DLightNode const&) = default;

  private:
    float ambientIntensity_;
    SFColor color_;
    float intensity_;
    bool on_;
};

/// A light from infinitely far along direction (default 0 0 -1).
class DirectionalLight : public X3DLightNode {
  public:
    DirectionalLight();
    DirectionalLight(float const& ambientIntensity, SFColor const& color, SFVec3f const& direction,
                     float const& intensity, bool const& on);
    X3DAbstractNode* clone() const override;
    void load(X3DFileElement const* element) override;
    SFString& write(SFString& s) const override;

    SFVec3f const& getDirection() const { return direction_; }
    void setDirection(SFVec3f const& v) { direction_ = v; }

  protected:
    DirectionalLight(DirectionalLight const&) = default;

  private:
    SFVec3f direction_;
};

/// A light at location, fading by attenuation within radius.
class PointLight : public X3DLightNode {
  public:
    PointLight();
    PointLight(float const& ambientIntensity, SFVec3f const& attenuation, SFColor const& color,
               float const& intensity, SFVec3f const& location, bool const& on,
               float const& radius);
    X3DAbstractNode* clone() const override;
    void load(X3DFileElement const* element) override;
    SFString& write(SFString& s) const override;

    SFVec3f const& getAttenuation() const { return attenuation_; }
    SFVec3f const& getLocation() const { return location_; }
    /// By value, unlike the other getters.
    float getRadius() const { return radius_; }
    void setAttenuation(SFVec3f const& v) { attenuation_ = v; }
    void setLocation(SFVec3f const& v) { location_ = v; }
    void setRadius(float const& v) { radius_ = v; }

  protected:
    PointLight(PointLight const&) = default;

  private:
    SFVec3f attenuation_;
    SFVec3f location_;
    float radius_;
};

/// A cone of light from location along direction. The angle defaults are the
/// single-precision values of 1.570796 and 0.785398 radians, compared exactly on write.
class SpotLight : public X3DLightNode {
  public:
    SpotLight();
    SpotLight(float const& ambientIntensity, SFVec3f const& attenuation, float const& beamWidth,
              SFColor const& color, float const& cutOffAngle, SFVec3f const& direction,
              float const& intensity, SFVec3f const& location, bool const& on, float const& radius);
    X3DAbstractNode* clone() const override;
    void load(X3DFileElement const* element) override;
    SFString& write(SFString& s) const override;

    SFVec3f const& getAttenuation() const { return attenuation_; }
    float const& getBeamWidth() const { return beamWidth_; }
    float const& getCutOffAngle() const { return cutOffAngle_; }
    SFVec3f const& getDirection() const { return direction_; }
    SFVec3f const& getLocation() const { return location_; }
    float const& getRadius() const { return radius_; }
    void setAttenuation(SFVec3f const& v) { attenuation_ = v; }
    void setBeamWidth(float const& v) { beamWidth_ = v; }
    void setCutOffAngle(float const& v) { cutOffAngle_ = v; }
    void setDirection(SFVec3f const& v) { direction_ = v; }
    void setLocation(SFVec3f const& v) { location_ = v; }
    void setRadius(float const& v) { radius_ = v; }

  protected:
    SpotLight(SpotLight const&) = default;

  private:
    SFVec3f attenuation_;
    float beamWidth_;
    float cutOffAngle_;
    SFVec3f direction_;
    SFVec3f location_;
    float radius_;
};

/// Names the "Lighting" component of the X3D scene graph; processors derive from it.
class LightingVisitor : public X3DComponentVisitor {
  public:
    LightingVisitor();
};

}  // namespace X3D
}  // namespace Orvex

#endif
