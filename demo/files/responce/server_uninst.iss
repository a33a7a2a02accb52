[InstallShield Silent]
Version=v7.00
File=Response File
[{F0BC0F9E-C4A8-485C-93ED-424DB9EA3F75}-DlgOrder]
Dlg0={F0BC0F9E-C4A8-485C-93ED-424DB9EA3F75}-MessageBox-0
Count=2
[{F0BC0F9E-C4A8-485C-93ED-424DB9EA3F75}-MessageBox-0]
Result=6
