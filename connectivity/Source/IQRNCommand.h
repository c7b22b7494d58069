// The two halves of a printer command: the command object the command
// manager runs, and the receiver that carries it out.
#pragma once

namespace VarEze {

class IQRNReceiver {
 public:
  virtual ~IQRNReceiver() = default;
  // 0 when the request was sent or waits for its connection, 1 when it was
  // refused. The argument record stays the caller's.
  virtual int ActuallyExecuteCommand(void* args) = 0;
};

class IQRNCommand {
 public:
  virtual ~IQRNCommand() = default;
  virtual void SetCommandReceiver(IQRNReceiver* receiver) = 0;
  virtual int ExecuteCommand(void* args) = 0;
};

}  // namespace VarEze
