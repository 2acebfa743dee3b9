// A fresh headless machine, installed as the current machine, and fresh program records: what every
// test that runs program or platform code starts from.
#pragma once

#include <gtest/gtest.h>

#include "platform/headless/headless_host.h"
#include "platform/machine.h"

namespace tl2::testing {

pc::HeadlessOptions QuietHeadlessOptions();

class TestMachine {
 public:
  explicit TestMachine(const pc::MachineOptions& options = {},
                       const pc::HeadlessOptions& headless = QuietHeadlessOptions());
  pc::Machine& machine() { return machine_; }
  pc::HeadlessHost& host() { return host_; }

 private:
  pc::HeadlessHost host_;
  pc::Machine machine_;
  pc::ScopedMachine scope_;
};

// Base fixture: records reset, a default machine in `pc_`.
class MachineTest : public ::testing::Test {
 protected:
  MachineTest();
  ~MachineTest() override;
  pc::Machine& machine() { return pc_.machine(); }
  pc::HeadlessHost& host() { return pc_.host(); }

  TestMachine pc_;
};

}  // namespace tl2::testing
