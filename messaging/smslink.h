// The gateway client library libsmslink.so: five plain exports through which the program
// sends SMS orders and e-mails to the maker's gateway service, fetches and acknowledges a
// received SMS, and sends the office's usage report. Each call is one self-contained SOAP
// exchange; the library keeps nothing between calls and may be called from any thread.
// The program loads the library by name and resolves the exports with the types below.
//
// Results are the SOAP run-time's codes: 0 success, 20 out of memory, 12 a SOAP fault from
// the gateway, 45 (kGwReplyRefused) an answer refused for its length (a negative or too
// large Content-Length, or more than 8 MB), otherwise the code of the first failure
// (connection, HTTP, parse). On any
// failure the caller's outputs are left as they were. The gateway's namespace URI and
// endpoint are read at each call from the machine-wide store (HKEY_LOCAL_MACHINE
// "SOFTWARE\Norva Plus\Installation", "GatewayNamespace" and "GatewayEndpoint"), else the
// build's defaults.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What GwReceiveSMS fills, owned by the caller. Caller and library share one C++ run-time.
struct ReceivedSmsRecord {
    int64_t id = 0;
    std::string companyCode;
    std::string subject;
    std::string dateTime;
    std::string replyEmail;
    std::string text;
};

extern "C" {

// Texts are zero-terminated single-byte strings (ISO 8859-1 on the wire), possibly empty;
// each becomes an element of its own. On 0, *messageId holds the gateway's identifier
// (0 when the answer carries none; a negative one means the gateway refused the order).
int GwSendSMS(const char* companyCode, const char* subject, const char* dateTime, const char* replyEmail,
              const char* message, int64_t* messageId);
int GwSendEmail(const char* companyCode, const char* subject, const char* dateTime, const char* replyEmail,
                const char* toEmail, const char* message, int64_t* messageId);
// On 0 the record holds the received message; an attribute the answer lacks gives an empty
// text. An answer that carries no message also gives 0, with the record cleared (id 0, every
// text empty).
int GwReceiveSMS(ReceivedSmsRecord* record);
int GwMarkSMSReceived(int64_t messageId);
// The usage report: the four lists run in parallel (one user per index); times are seconds
// since 1970, UTC. Returns the gateway's answer, 0 when the exchange fails.
int CAddCompanyStats(const char* companyCode, int iField1, int iField2, int currentVersion,
                     std::vector<std::string> strList1, std::vector<std::string> strList2,
                     std::vector<std::string> strList3, std::vector<int64_t> dateList);

}  // extern "C"

inline constexpr int kGwReplyRefused = 45;

using GwSendSMSFn = int (*)(const char*, const char*, const char*, const char*, const char*, int64_t*);
using GwSendEmailFn = int (*)(const char*, const char*, const char*, const char*, const char*, const char*,
                              int64_t*);
using GwReceiveSMSFn = int (*)(ReceivedSmsRecord*);
using GwMarkSMSReceivedFn = int (*)(int64_t);
using CAddCompanyStatsFn = int (*)(const char*, int, int, int, std::vector<std::string>, std::vector<std::string>,
                                   std::vector<std::string>, std::vector<int64_t>);
