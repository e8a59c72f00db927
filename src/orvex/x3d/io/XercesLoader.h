#ifndef ORVEX_X3D_IO_XERCESLOADER_H
#define ORVEX_X3D_IO_XERCESLOADER_H

#include <set>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>

#include "orvex/core/SFString.h"
#include "orvex/x3d/io/SceneBuilder.h"
#include "orvex/x3d/io/X3DXmlLoader.h"

namespace Orvex {
namespace X3D {

/// The SAX2 callbacks: they hand each element to a SceneBuilder, which builds the graph,
/// and report the parser's errors. Never fetches anything from the network: external
/// entities that are not local files resolve to an empty document.
class SAX2X3DHandler : public xercesc::DefaultHandler, public xercesc::XMLEntityResolver {
  public:
    explicit SAX2X3DHandler(Creator* creator);
    ~SAX2X3DHandler() override;

    /// The graph of the last parse.
    SceneBuilder& getBuilder() { return builder_; }
    /// The root of the last parse.
    X3DAbstractNode* getRoot() const { return builder_.getRoot(); }

    /// One warning for the validity errors that a stand-in grammar caused, if any.
    void reportHiddenErrors();
    /// Where the current or last parse stopped early, if it did (the skipped elements
    /// are the builder's).
    LoadReport& getReport() { return report_; }

    void setDocumentLocator(xercesc::Locator const* locator) override { locator_ = locator; }
    void startDocument() override;
    void endDocument() override;
    void startElement(XMLCh const* uri, XMLCh const* localname, XMLCh const* qname,
                      xercesc::Attributes const& attributes) override;
    void endElement(XMLCh const* uri, XMLCh const* localname, XMLCh const* qname) override;
    void characters(XMLCh const* chars, XMLSize_t length) override;
    void error(xercesc::SAXParseException const& e) override;
    void fatalError(xercesc::SAXParseException const& e) override;
    /// External DTDs and schemas that are not local files become empty ones.
    xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* resource) override;
    using xercesc::DefaultHandler::resolveEntity;

  private:
    SceneBuilder builder_;
    std::set<SFString, ltSFString> refusedUrls_;
    // A grammar of this document was replaced by an empty stand-in: its validity errors
    // are counted instead of reported.
    bool standIn_ = false;
    unsigned long hiddenErrors_ = 0;
    LoadReport report_;
    xercesc::Locator const* locator_ = nullptr;
};

/// The XML reader over the Xerces-C SAX2 parser.
class XercesLoader : public X3DXmlLoader {
  public:
    explicit XercesLoader(Creator* creator);
    XercesLoader(XercesLoader const&) = delete;
    XercesLoader& operator=(XercesLoader const&) = delete;
    ~XercesLoader() override;

    Scene* load(char const* fileName, bool fileValidation) const override;

  private:
    xercesc::SAX2XMLReader* parser_;
    SAX2X3DHandler* handler_;
    xercesc::SecurityManager* security_;
};

}  // namespace X3D
}  // namespace Orvex

#endif
