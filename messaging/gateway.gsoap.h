// The SMS and e-mail gateway's service, declared for the SOAP code generator: SOAP 1.2,
// document/literal, every element qualified with qx1 and every attribute unqualified. The
// build generates the binding (namespace `gateway`, the proxy `gateway::ServiceSoap`) from
// this file. The namespace URI and the endpoint written here are placeholders: the library
// installs its namespace table and endpoint from the settings at each call, and each
// operation's action below is the operation's name, to which the library puts the
// namespace URI in front.

//gsoap qx1 schema namespace: http://localhost/SMSGateway/
//gsoap qx1 schema elementForm: qualified
//gsoap qx1 schema attributeForm: unqualified

//gsoap qx1 service name: ServiceSoap
//gsoap qx1 service type: ServiceSoap
//gsoap qx1 service port: http://localhost/SMSGateway/SMSService.asmx
//gsoap qx1 service namespace: http://localhost/SMSGateway/ServiceSoap12
//gsoap qx1 service transport: http://schemas.xmlsoap.org/soap/http

#import "stlvector.h"

typedef std::string xsd__string;
typedef int xsd__int;
typedef LONG64 xsd__long;
typedef time_t xsd__dateTime;

// One text per item, in vector order.
class qx1__ArrayOfString {
 public:
  std::vector<std::string> string 0;
  struct soap* soap;
};

// One moment per item, in vector order.
class qx1__ArrayOfDateTime {
 public:
  std::vector<xsd__dateTime> dateTime 0;
  struct soap* soap;
};

// A received SMS: the text is the element's content, the rest attributes.
class qx1__Message {
 public:
  std::string __item;
  @xsd__long id 1;
  @std::string* companyCode 0;
  @std::string* subject 0;
  @std::string* dateTime 0;
  @std::string* replyEmail 0;
  struct soap* soap;
};
class _qx1__SendSMS {
 public:
  std::string* companyCode 0;
  std::string* subject 0;
  std::string* dateTime 0;
  std::string* replyEmail 0;
  std::string* message 0;
  struct soap* soap;
};

class _qx1__SendSMSResponse {
 public:
  xsd__long SendSMSResult 1;
  struct soap* soap;
};

class _qx1__SendEmail {
 public:
  std::string* companyCode 0;
  std::string* subject 0;
  std::string* dateTime 0;
  std::string* replyEmail 0;
  std::string* toEmail 0;
  std::string* message 0;
  struct soap* soap;
};

class _qx1__SendEmailResponse {
 public:
  xsd__long SendEmailResult 1;
  struct soap* soap;
};

class _qx1__ReceiveSMS {
 public:
  struct soap* soap;
};

class _qx1__ReceiveSMSResponse {
 public:
  qx1__Message* ReceiveSMSResult 0;
  struct soap* soap;
};

class _qx1__MarkSMSReceived {
 public:
  xsd__long messageId 1;
  struct soap* soap;
};

class _qx1__MarkSMSReceivedResponse {
 public:
  struct soap* soap;
};

class _qx1__AddCompanyStats {
 public:
  std::string* CompanyCode 0;
  xsd__int iField1 1;
  xsd__int iField2 1;
  xsd__int CurrentVersion 1;
  qx1__ArrayOfString* strList1 0;
  qx1__ArrayOfString* strList2 0;
  qx1__ArrayOfString* strList3 0;
  qx1__ArrayOfDateTime* dateList 0;
  struct soap* soap;
};

class _qx1__AddCompanyStatsResponse {
 public:
  xsd__int AddCompanyStatsResult 1;
  struct soap* soap;
};

//gsoap qx1 service method-protocol: SendEmail SOAP1.2
//gsoap qx1 service method-style: SendEmail document
//gsoap qx1 service method-encoding: SendEmail literal
//gsoap qx1 service method-action: SendEmail SendEmail
int __qx1__SendEmail(_qx1__SendEmail* qx1__SendEmail, _qx1__SendEmailResponse* qx1__SendEmailResponse);

//gsoap qx1 service method-protocol: SendSMS SOAP1.2
//gsoap qx1 service method-style: SendSMS document
//gsoap qx1 service method-encoding: SendSMS literal
//gsoap qx1 service method-action: SendSMS SendSMS
int __qx1__SendSMS(_qx1__SendSMS* qx1__SendSMS, _qx1__SendSMSResponse* qx1__SendSMSResponse);

//gsoap qx1 service method-protocol: ReceiveSMS SOAP1.2
//gsoap qx1 service method-style: ReceiveSMS document
//gsoap qx1 service method-encoding: ReceiveSMS literal
//gsoap qx1 service method-action: ReceiveSMS ReceiveSMS
int __qx1__ReceiveSMS(_qx1__ReceiveSMS* qx1__ReceiveSMS, _qx1__ReceiveSMSResponse* qx1__ReceiveSMSResponse);

//gsoap qx1 service method-protocol: MarkSMSReceived SOAP1.2
//gsoap qx1 service method-style: MarkSMSReceived document
//gsoap qx1 service method-encoding: MarkSMSReceived literal
//gsoap qx1 service method-action: MarkSMSReceived MarkSMSReceived
int __qx1__MarkSMSReceived(_qx1__MarkSMSReceived* qx1__MarkSMSReceived,
                           _qx1__MarkSMSReceivedResponse* qx1__MarkSMSReceivedResponse);

//gsoap qx1 service method-protocol: AddCompanyStats SOAP1.2
//gsoap qx1 service method-style: AddCompanyStats document
//gsoap qx1 service method-encoding: AddCompanyStats literal
//gsoap qx1 service method-action: AddCompanyStats AddCompanyStats
int __qx1__AddCompanyStats(_qx1__AddCompanyStats* qx1__AddCompanyStats,
                           _qx1__AddCompanyStatsResponse* qx1__AddCompanyStatsResponse);
