#pragma once
// A test suite that shares one Dovecot: started before the suite's first
// test with what Suite::seed puts on it, stopped after its last. A test is
// skipped where Dovecot is not installed, fails where the server did not
// start, and prints the server's log when it failed.
//
//     class MySuite : public testsupport::DovecotSuite<MySuite> {
//     public:
//         static void seed(testsupport::Dovecot &d) { d.addUser("bob", "secret"); }
//     };
//     TEST_F(MySuite, Something) { ... server_->port() ... }
#include "support/Dovecot.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace testsupport {

template <class Suite>
class DovecotSuite : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!Dovecot::available())
            return;
        server_ = std::make_unique<Dovecot>();
        Suite::seed(*server_);
        started_ = server_->start();
        if (!started_)
            startError_ = server_->error();
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override
    {
        if (!Dovecot::available())
            GTEST_SKIP() << Dovecot::programPath().toStdString() << " is not installed";
        ASSERT_TRUE(started_) << startError_.toStdString();
    }
    void TearDown() override
    {
        if (HasFailure() && server_)
            std::cerr << "Dovecot log:\n" << server_->log().toStdString();
    }

    static inline std::unique_ptr<Dovecot> server_;
    static inline bool started_ = false;
    static inline QString startError_;
};

} // namespace testsupport
