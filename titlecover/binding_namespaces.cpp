// The title-insurance namespace table: see binding_namespaces.h.
#include "titlecover/binding_namespaces.h"

#include "platform/win/registry.h"
#include "platform/win/win_error.h"

#ifndef NORVA_TITLE_INSURANCE_NAMESPACE
// Used when the registry gives no value; a build may define its own.
#define NORVA_TITLE_INSURANCE_NAMESPACE "http://localhost/schemas"
#endif

namespace frwn {

std::string SchemaNamespace() {
    HKEY key = nullptr;
    std::string value;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Norva Plus\\Installation", 0, KEY_READ, &key) == ERROR_SUCCESS) {
        DWORD type = 0, size = 0;
        // The first query asks only for the type and size, so the buffer can be made to fit.
        // Values of another type or of zero size are passed over and lead to the default.
        if (RegQueryValueExA(key, "TitleInsuranceNamespace", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
            type == REG_SZ && size) {
            std::string data(size, '\0');
            if (RegQueryValueExA(key, "TitleInsuranceNamespace", nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                                 &size) == ERROR_SUCCESS)
                value.assign(data.c_str());
        }
        RegCloseKey(key);
    }
    return value.empty() ? NORVA_TITLE_INSURANCE_NAMESPACE : value;
}

// m_ns1 is declared first and so initialised first, which the other three strings depend on. They
// must read m_ns1 and not the parameter, which has been moved from.
NamespaceTable::NamespaceTable(std::string schemaNamespace)
    : m_ns1(std::move(schemaNamespace)), m_ns2(m_ns1 + "/RequestForInsuranceSoap"),
      m_ns3(m_ns1 + "/RequestForInsuranceSoap12"), m_action(m_ns1 + "/submitAlbum") {
    // The ns rows point into this object's own strings, which is why those strings must not change
    // later and why copying is disabled. The row of nulls marks the end of the table for the SOAP
    // run-time.
    m_rows = {
        {"SOAP-ENV", "http://schemas.xmlsoap.org/soap/envelope/", "http://www.w3.org/*/soap-envelope", nullptr},
        {"SOAP-ENC", "http://schemas.xmlsoap.org/soap/encoding/", "http://www.w3.org/*/soap-encoding", nullptr},
        {"xsi", "http://www.w3.org/2001/XMLSchema-instance", "http://www.w3.org/*/XMLSchema-instance", nullptr},
        {"xsd", "http://www.w3.org/2001/XMLSchema", "http://www.w3.org/*/XMLSchema", nullptr},
        {"ns2", m_ns2.c_str(), nullptr, nullptr},
        {"ns1", m_ns1.c_str(), nullptr, nullptr},
        {"ns3", m_ns3.c_str(), nullptr, nullptr},
        {nullptr, nullptr, nullptr, nullptr},
    };
}

bool NamespaceTable::Install(struct soap* soap) const {
    return soap && soap_set_namespaces(soap, m_rows.data()) == SOAP_OK;
}

}  // namespace frwn
