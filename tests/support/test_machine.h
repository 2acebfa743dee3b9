// A fresh headless machine, installed as the current machine, and fresh program records: what every
// test that runs program or platform code starts from.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "platform/headless/headless_host.h"
#include "platform/machine.h"

namespace tl2::testing {

pc::HeadlessOptions QuietHeadlessOptions();

// A headless host that lets the test look at the machine every time it is serviced: after every
// poll, so that a test sees each retrace wait and each file access as the program makes it.
class ObservingHost : public pc::HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;
  void Service(pc::Machine& m) override {
    HeadlessHost::Service(m);
    if (onService) onService(m);
  }
  std::function<void(pc::Machine&)> onService;
};

class TestMachine {
 public:
  explicit TestMachine(const pc::MachineOptions& options = {},
                       const pc::HeadlessOptions& headless = QuietHeadlessOptions());
  pc::Machine& machine() { return machine_; }
  ObservingHost& host() { return host_; }

 private:
  ObservingHost host_;
  pc::Machine machine_;
  pc::ScopedMachine scope_;
};

// Base fixture: records reset, a default machine in `pc_`.
class MachineTest : public ::testing::Test {
 protected:
  MachineTest();
  ~MachineTest() override;
  pc::Machine& machine() { return pc_.machine(); }
  ObservingHost& host() { return pc_.host(); }

  TestMachine pc_;
};

}  // namespace tl2::testing
