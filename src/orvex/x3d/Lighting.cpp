#include "orvex/x3d/Lighting.h"

#include "orvex/x3d/detail/Fields.h"

namespace Orvex {
namespace X3D {

using namespace detail;

// X3DLightNode

X3DLightNode::X3DLightNode() { defineTypeName("X3DLightNode", "Lighting"); }

X3DLightNode::X3DLightNode(float const& ambientIntensity, SFColor const& color,
                           float const& intensity, bool const& on)
    : ambientIntensity_(ambientIntensity), color_(color), intensity_(intensity), on_(on) {
    defineTypeName("X3DLightNode", "Lighting");
}

X3DLightNode::~X3DLightNode() = default;

void X3DLightNode::load(X3DFileElement const* e) {
    readAttribute(e, "ambientIntensity", ambientIntensity_);
    readAttribute(e, "color", color_);
    readAttribute(e, "intensity", intensity_);
    readAttribute(e, "on", on_);
}

SFString& X3DLightNode::write(SFString& s) const {
    writeAttribute(s, "ambientIntensity", ambientIntensity_, Defaults::ambientIntensity);
    writeAttribute(s, "color", color_, Defaults::color);
    writeAttribute(s, "intensity", intensity_, Defaults::intensity);
    writeFalse(s, "on", on_);
    return s;
}

// DirectionalLight

DirectionalLight::DirectionalLight() { defineTypeName("DirectionalLight", "Lighting"); }

DirectionalLight::DirectionalLight(float const& ambientIntensity, SFColor const& color,
                                   SFVec3f const& direction, float const& intensity, bool const& on)
    : X3DLightNode(ambientIntensity, color, intensity, on), direction_(direction) {
    defineTypeName("DirectionalLight", "Lighting");
}

X3DAbstractNode* DirectionalLight::clone() const { return new DirectionalLight(*this); }

void DirectionalLight::load(X3DFileElement const* e) {
    X3DLightNode::load(e);
    readAttribute(e, "direction", direction_);
}

SFString& DirectionalLight::write(SFString& s) const {
    X3DLightNode::write(s);
    writeAttribute(s, "direction", direction_, Defaults::direction);
    return s;
}

// PointLight

PointLight::PointLight() { defineTypeName("PointLight", "Lighting"); }

PointLight::PointLight(float const& ambientIntensity, SFVec3f const& attenuation,
                       SFColor const& color, float const& intensity, SFVec3f const& location,
                       bool const& on, float const& radius)
    : X3DLightNode(ambientIntensity, color, intensity, on),
      attenuation_(attenuation),
      location_(location),
      radius_(radius) {
    defineTypeName("PointLight", "Lighting");
}

X3DAbstractNode* PointLight::clone() const { return new PointLight(*this); }

void PointLight::load(X3DFileElement const* e) {
    X3DLightNode::load(e);
    readAttribute(e, "attenuation", attenuation_);
    readAttribute(e, "location", location_);
    readAttribute(e, "radius", radius_);
}

SFString& PointLight::write(SFString& s) const {
    X3DLightNode::write(s);
    writeAttribute(s, "attenuation", attenuation_, Defaults::attenuation);
    writeAttribute(s, "location", location_, Defaults::location);
    writeAttribute(s, "radius", radius_, Defaults::radius);
    return s;
}

// SpotLight

SpotLight::SpotLight() { defineTypeName("SpotLight", "Lighting"); }

SpotLight::SpotLight(float const& ambientIntensity, SFVec3f const& attenuation,
                     float const& beamWidth, SFColor const& color, float const& cutOffAngle,
                     SFVec3f const& direction, float const& intensity, SFVec3f const& location,
                     bool const& on, float const& radius)
    : X3DLightNode(ambientIntensity, color, intensity, on),
      attenuation_(attenuation),
      beamWidth_(beamWidth),
      cutOffAngle_(cutOffAngle),
      direction_(direction),
      location_(location),
      radius_(radius) {
    defineTypeName("SpotLight", "Lighting");
}

X3DAbstractNode* SpotLight::clone() const { return new SpotLight(*this); }

void SpotLight::load(X3DFileElement const* e) {
    X3DLightNode::load(e);
    readAttribute(e, "attenuation", attenuation_);
    readAttribute(e, "beamWidth", beamWidth_);
    readAttribute(e, "cutOffAngle", cutOffAngle_);
    readAttribute(e, "direction", direction_);
    readAttribute(e, "location", location_);
    readAttribute(e, "radius", radius_);
}

SFString& SpotLight::write(SFString& s) const {
    X3DLightNode::write(s);
    writeAttribute(s, "attenuation", attenuation_, Defaults::attenuation);
    writeAttribute(s, "beamWidth", beamWidth_, Defaults::beamWidth);
    writeAttribute(s, "cutOffAngle", cutOffAngle_, Defaults::cutOffAngle);
    writeAttribute(s, "direction", direction_, Defaults::direction);
    writeAttribute(s, "location", location_, Defaults::location);
    writeAttribute(s, "radius", radius_, Defaults::radius);
    return s;
}

LightingVisitor::LightingVisitor() { defineComponentName("Lighting", "X3D"); }

}  // namespace X3D
}  // namespace Orvex
