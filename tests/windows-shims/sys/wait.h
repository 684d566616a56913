// Test programs built for Windows: std::system returns the command's exit code itself there.
#pragma once

#define WIFEXITED(status) ((status) >= 0)
#define WEXITSTATUS(status) ((status)&0xFF)
#define WIFSIGNALED(status) 0
#define WTERMSIG(status) 0
