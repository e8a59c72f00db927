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

    /// The values of a new node; write() leaves out the fields that hold them.
    struct Defaults {
        static constexpr float ambientIntensity = 0.0f;
        static constexpr SFColor color{1, 1, 1};
        static constexpr float intensity = 1.0f;
    };

  protected:
    X3DLightNode(X3DLightNode const&) = default;

  private:
    float ambientIntensity_ = Defaults::ambientIntensity;
    SFColor color_ = Defaults::color;
    float intensity_ = Defaults::intensity;
    bool on_ = true;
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

    /// The values of a new node; write() leaves out the fields that hold them.
    struct Defaults {
        static constexpr SFVec3f direction{0, 0, -1};
    };

  protected:
    DirectionalLight(DirectionalLight const&) = default;

  private:
    SFVec3f direction_ = Defaults::direction;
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

    /// The values of a new node; write() leaves out the fields that hold them.
    struct Defaults {
        static constexpr SFVec3f attenuation{1, 0, 0};
        static constexpr SFVec3f location{0, 0, 0};
        static constexpr float radius = 100.0f;
    };

  protected:
    PointLight(PointLight const&) = default;

  private:
    SFVec3f attenuation_ = Defaults::attenuation;
    SFVec3f location_ = Defaults::location;
    float radius_ = Defaults::radius;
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

    /// The values of a new node; write() leaves out the fields that hold them.
    struct Defaults {
        // Those of the fields that point and directional lights have too are theirs.
        static constexpr SFVec3f attenuation = PointLight::Defaults::attenuation;
        static constexpr float beamWidth = 1.570796f;
        static constexpr float cutOffAngle = 0.785398f;
        static constexpr SFVec3f direction = DirectionalLight::Defaults::direction;
        static constexpr SFVec3f location = PointLight::Defaults::location;
        static constexpr float radius = PointLight::Defaults::radius;
    };

  protected:
    SpotLight(SpotLight const&) = default;

  private:
    SFVec3f attenuation_ = Defaults::attenuation;
    float beamWidth_ = Defaults::beamWidth;
    float cutOffAngle_ = Defaults::cutOffAngle;
    SFVec3f direction_ = Defaults::direction;
    SFVec3f location_ = Defaults::location;
    float radius_ = Defaults::radius;
};

/// Names the "Lighting" component of the X3D scene graph; processors derive from it.
class LightingVisitor : public X3DComponentVisitor {
  public:
    LightingVisitor();
};

}  // namespace X3D
}  // namespace Orvex

#endif
