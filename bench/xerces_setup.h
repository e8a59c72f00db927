// Reader set-up shared by the Xerces comparison programs: the features and limits the
// library's loader uses, without validation.
#ifndef ORVEX_BENCH_XERCESSETUP_H
#define ORVEX_BENCH_XERCESSETUP_H

#include <cstdio>
#include <memory>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

namespace BenchXerces {

inline bool parse(char const* file, xercesc::DefaultHandler& handler) {
    using xercesc::XMLUni;
    xercesc::XMLPlatformUtils::Initialize();
    bool ok = true;
    {
        std::unique_ptr<xercesc::SAX2XMLReader> reader(
            xercesc::XMLReaderFactory::createXMLReader());
        reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
        reader->setFeature(XMLUni::fgXercesSchemaFullChecking, false);
        reader->setFeature(XMLUni::fgSAX2CoreNameSpacePrefixes, false);
        reader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
        reader->setFeature(XMLUni::fgXercesSchema, false);
        reader->setFeature(XMLUni::fgSAX2CoreValidation, false);
        xercesc::SecurityManager security;
        security.setEntityExpansionLimit(50000);
        reader->setProperty(XMLUni::fgXercesSecurityManager, &security);
        reader->setContentHandler(&handler);
        reader->setErrorHandler(&handler);
        try {
            reader->parse(file);
        } catch (...) {
            ok = false;
        }
        if (reader->getErrorCount() != 0) ok = false;
    }
    xercesc::XMLPlatformUtils::Terminate();
    if (!ok) std::fprintf(stderr, "%s: parse failed\n", file);
    return ok;
}

}  // namespace BenchXerces

#endif
