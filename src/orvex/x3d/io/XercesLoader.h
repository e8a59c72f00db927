#ifndef ORVEX_X3D_IO_XERCESLOADER_H
#define ORVEX_X3D_IO_XERCESLOADER_H

#include <memory>
#include <set>
#include <string>
#include <vector>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>

#include "orvex/core/SFString.h"
#include "orvex/x3d/X3DNode.h"
#include "orvex/x3d/io/Loader.h"

namespace Orvex {

class Progress;

namespace X3D {

class Creator;
class Scene;

namespace detail {
class DefTable;
class NodeSet;
}  // namespace detail

/// Reads X3D files in the XML encoding into scene graphs.
class X3DXmlLoader {
  public:
    explicit X3DXmlLoader(Creator* creator) : creator_(creator) {}
    virtual ~X3DXmlLoader();
    /// The scene of the file, or null; the caller owns the returned graph.
    virtual Scene* load(char const* fileName, bool fileValidation) const = 0;
    /// Reports reading progress in kilobytes of the file (null: none); not owned.
    void setProgress(Progress* progress) { progress_ = progress; }
    /// What the last `load` met (XML fatal error, skipped elements); readers fill it.
    LoadReport const& getLastLoad() const { return report_; }

  protected:
    Creator* creator_;
    Progress* progress_ = nullptr;
    mutable LoadReport report_;
};

/// The SAX2 callbacks that build the graph: one node per element through the
/// creator, DEF/USE resolution, skipping of elements without a node class.
/// Never fetches anything from the network: external entities that are not
/// local files resolve to an empty document.
class SAX2X3DHandler : public xercesc::DefaultHandler, public xercesc::XMLEntityResolver {
  public:
    explicit SAX2X3DHandler(Creator* creator);
    ~SAX2X3DHandler() override;

    /// The root of the last parse.
    X3DAbstractNode* getRoot() const { return root_; }
    /// Nodes created by the last parse that are not reachable from `keep`
    /// (null: none is kept) are deleted; called once the caller knows what it returns.
    void releaseUnreturned(X3DAbstractNode* keep);

    /// One warning for the validity errors that a stand-in grammar caused, if any.
    void reportHiddenErrors();
    /// The fatal error and skipped elements of the current or last parse.
    LoadReport& getReport() { return report_; }

    void setDocumentLocator(xercesc::Locator const* locator) override { locator_ = locator; }
    void startDocument() override;
    void endDocument() override;
    void startElement(XMLCh const* uri, XMLCh const* localname, XMLCh const* qname,
                      xercesc::Attributes const& attributes) override;
    void endElement(XMLCh const* uri, XMLCh const* localname, XMLCh const* qname) override;
    void error(xercesc::SAXParseException const& e) override;
    void fatalError(xercesc::SAXParseException const& e) override;
    /// External DTDs and schemas that are not local files become empty ones.
    xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* resource) override;
    using xercesc::DefaultHandler::resolveEntity;

    /// Elements nested deeper than this are skipped: every walk of the graph recurses.
    static constexpr unsigned maxDepth = 10000;

  private:
    X3DNode* lookupUse(SFString const& use);

    std::vector<X3DNode*> stack_;
    X3DAbstractNode* root_;
    Creator* creator_;
    std::unique_ptr<detail::DefTable> defs_;
    bool started_;
    unsigned skipDepth_;
    // Bookkeeping that keeps hostile or broken files from leaking or looping.
    std::vector<X3DNode*> created_;
    std::unique_ptr<detail::NodeSet> open_;
    bool depthWarned_;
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
