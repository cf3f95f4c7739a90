// The host's ANSI code page, which rt::ToAnsi and rt::FromAnsi use.
#pragma once

namespace rt::host {

// Selects the code page (1252 by default). Raises rt::Error (NotAvailable)
// for one that iconv does not know, and keeps the old one.
void SetAnsiCodePage(unsigned codePage);
unsigned AnsiCodePage();

}  // namespace rt::host
