// Test support for the title-insurance binding: a context with the binding's namespace
// table, writing one object as an element (the namespace declarations taken off, so that
// tests compare the element as text), and reading an element (the declarations added) into
// a new context-owned object.
#pragma once

#include "frwnH.h"
#include "titlecover/binding_namespaces.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

namespace tctest {

inline const std::string kSchema = "http://insurer.test/schemas";
inline const char kDeclarations[] =
    " xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:ns1=\"http://insurer.test/schemas\"";

class Context {
public:
    Context() : m_table(kSchema), m_soap(soap_new()) { EXPECT_TRUE(m_table.Install(m_soap)); }
    ~Context() {
        soap_destroy(m_soap);
        soap_end(m_soap);
        soap_free(m_soap);
    }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    struct soap* get() { return m_soap; }
    int error() const { return m_soap->error; }

    // The object written as the element `tag`, without the namespace declarations.
    template <class T>
    std::string Write(const T& object, const char* tag) {
        std::ostringstream out;
        m_soap->os = &out;
        int rc = soap_begin_send(m_soap);
        object.soap_serialize(m_soap);
        if (!rc) rc = object.soap_out(m_soap, tag, 0, nullptr);
        if (!rc) rc = soap_end_send(m_soap);
        m_soap->os = nullptr;
        EXPECT_EQ(rc, SOAP_OK) << "writing " << tag;
        std::string text = std::regex_replace(out.str(), std::regex(" xmlns:[A-Za-z0-9-]+=\"[^\"]*\""), "");
        return std::regex_replace(text, std::regex("^<\\?xml[^>]*\\?>\n?"), "");
    }

    // Reads `xml`, an element named `tag`, with the declarations of SOAP-ENV, xsi and ns1
    // added to its start tag, into `object` (made in this context); null on failure
    // (error() tells which). It is read as the body of a SOAP 1.1 message would be, its
    // references resolved at the end.
    template <class T>
    T* Read(T* object, const std::string& xml, const char* tag) {
        std::string text = xml;
        size_t end = text.find_first_of(" />", 1);
        text.insert(end, kDeclarations);
        std::istringstream in(text);
        m_soap->is = &in;
        if (soap_begin_recv(m_soap) != SOAP_OK) {
            object = nullptr;
        } else {
            m_soap->version = 1;
            if (object && !object->soap_in(m_soap, tag, nullptr)) object = nullptr;
            if (soap_end_recv(m_soap) != SOAP_OK) object = nullptr;
        }
        m_soap->is = nullptr;
        return object;
    }

private:
    frwn::NamespaceTable m_table;
    struct soap* m_soap;
};

// READ(context, ns1__Party, xml, tag): a new object of the class read from the text.
#define READ(context, type, xml, tag) (context).Read(frwn::soap_new_##type((context).get()), (xml), (tag))

}  // namespace tctest
