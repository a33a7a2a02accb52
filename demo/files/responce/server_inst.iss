[InstallShield Silent]
Version=v7.00
File=Response File
[File Transfer]
OverwrittenReadOnly=NoToAll
[{F0BC0F9E-C4A8-485C-93ED-424DB9EA3F75}-DlgOrder]
Dlg0={F0BC0F9E-C4A8-485C-93ED-424DB9EA3F75}-SdWelcome-0
Count=7
