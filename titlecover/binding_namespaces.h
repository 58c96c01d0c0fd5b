// The title-insurance binding's namespace table, built at run time from the insurer's schema
// namespace URI (a setting) and installed on a context after the proxy is made. The run-time's
// global table is empty, so a context keeps whatever is installed here; one left without
// this table writes no envelope.
#pragma once

#include <stdsoap2.h>

#include <string>
#include <vector>

namespace frwn {

// HKEY_LOCAL_MACHINE "SOFTWARE\Norva Plus\Installation" "TitleInsuranceNamespace"; missing
// or empty, the build's default. Read at each call.
std::string SchemaNamespace();

// Seven rows in order: SOAP-ENV and SOAP-ENC (SOAP 1.1, any W3C SOAP 1.2 URI accepted when
// reading), xsi and xsd (2001, any year accepted), ns2 (<uri>/RequestForInsuranceSoap),
// ns1 (<uri>), ns3 (<uri>/RequestForInsuranceSoap12). The table must outlive every context
// it is installed on.
class NamespaceTable {
public:
    explicit NamespaceTable(std::string schemaNamespace);
    NamespaceTable(const NamespaceTable&) = delete;
    NamespaceTable& operator=(const NamespaceTable&) = delete;

    const std::string& schemaNamespace() const { return m_ns1; }
    // The operation's SOAP action, made of the same URI: "<uri>/submitAlbum".
    const std::string& submitAction() const { return m_action; }
    const Namespace* rows() const { return m_rows.data(); }
    // soap_set_namespaces with this table; false when the context could not take it.
    bool Install(struct soap* soap) const;

private:
    std::string m_ns1, m_ns2, m_ns3, m_action;
    std::vector<Namespace> m_rows;
};

}  // namespace frwn
