// The standard-edition server's own files: the values it writes into the copies of the response
// files of Oracle's database and network assistants, and the client network settings.
#pragma once

#include <string>

// The values of the database to create, written into section CREATEDATABASE of the DBCA
// response file: the SID as global name and SID, the template, and the password of SYS, SYSTEM
// and DBSNMP.
void WriteDbcaResponse(const std::wstring& path, const std::wstring& sid, const std::wstring& templateFileName,
                       const std::wstring& password);

// The listener of the NetCA response file: NetCA's log, the listener on the port, and the net
// service names of the SID on this computer.
void WriteNetCaResponse(const std::wstring& path, const std::wstring& logFile, int port, const std::wstring& sid,
                        const std::wstring& computerName);

// sqlnet.ora: log-on through Windows, and names from tnsnames.ora or given directly. Replaces the
// file and creates its folders; raises EOSError when it cannot be written.
void WriteSqlNetOra(const std::wstring& path);
