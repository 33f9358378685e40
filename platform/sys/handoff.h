#pragma once

#include <string>
#include <vector>

// Handing work to other programs of the desktop: opening a file, folder or web address with
// the desktop's opener (xdg-open) and composing a mail with an attachment (xdg-email). The
// programs are started directly with an argument vector, never through a shell, and are left
// running on their own. Texts are Windows-1252.
namespace plat {

enum class [[nodiscard]] HandOff{
    kOk,       // the program started
    kMissing,  // the program is not installed (not found on PATH, or not executable)
    kFailed,   // it is there but could not be started; the error number says why
};

// A mail for the desktop's mail program to compose; the user picks the recipient.
struct MailRequest {
  std::string subject;
  std::string body;
  std::string attachment;  // path of the file to attach, or empty
  friend bool operator==(const MailRequest&, const MailRequest&) = default;
};

// The full path of an executable program found on PATH, or empty.
std::string FindProgram(const char* name);

// The argument vector of a program started without a shell: the program's file name, then the
// arguments, then a null. The pointers lead into storage, a copy of args that must outlive it.
std::vector<char*> ArgumentVector(const std::string& program, const std::vector<std::string>& args,
                                  std::vector<std::string>* storage);

// Starts program (a full path) with args, detached from this process: in a session of its own,
// reading nothing, holding none of our files but standard output and error, and reaped by a
// thread when it ends. *error gets the error number of a failure.
HandOff SpawnDetached(const std::string& program, const std::vector<std::string>& args,
                      int* error = nullptr);

// Opens target with xdg-open.
HandOff ShellOpen(const std::string& target, int* error = nullptr);
// Asks xdg-email to compose the mail.
HandOff SendMail(const MailRequest& mail, int* error = nullptr);

}  // namespace plat
