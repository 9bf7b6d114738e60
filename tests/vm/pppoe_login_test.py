"""Logging in to a real access concentrator by PPPoE from the internet update: by PAP, by CHAP, to a concentrator that
runs no IP, and to one that ends the session."""

import re

from concentrator import LOCAL_ADDRESS, MACHINE_ADDRESS, NAME_SERVERS, PASSWORD, USER, Concentrator
from update_steps import MESSAGE_PANEL, UpdateTest

INTERNET_STATUS = 110, 240
# The PPP bring-up of a busy computer's emulated machine, from OK to an open IPCP.
LOGIN_SECONDS = 90
# What pppd logs when it has taken the machine's login.
LOGGED_IN = {"pap": f"PAP peer authentication succeeded for {USER}", "chap": "sent [CHAP Success"}


class PppoeLoginTest(UpdateTest):
    def setUp(self):
        super().setUp()
        self.concentrator = Concentrator(self.machine.state.folder)
        self.addCleanup(self.concentrator.close)
        # What pppd saw, for a failure's report; ctest shows it only then.
        self.addCleanup(lambda: print(f"The concentrator's console:\n{self.concentrator.output()}"))
        self.start_internet_update(self.concentrator.netdev)

    def log_in(self, login):
        """From the connection panel, logs in to the concentrator that serves that login."""
        machine = self.machine
        self.concentrator.wait_for(f"serving {login}")
        self.press("right", "ret")
        machine.type(USER)
        machine.press("tab")
        machine.type(PASSWORD)
        machine.screenshot(f"pppoe_{login}_login")
        machine.press("tab", "tab", "ret")

    def next_login(self, login):
        """From the message panel to the connection panel, with the concentrator serving the next login."""
        self.concentrator.next_login()
        self.concentrator.wait_for(f"ended {login}")
        self.press("ret")
        self.machine.click(*INTERNET_STATUS)
        self.machine.settle()

    def test_pap_and_chap_logins_and_a_session_that_the_concentrator_ends(self):
        machine, concentrator = self.machine, self.concentrator
        for login in ["pap", "chap"]:
            with self.subTest(login):
                self.log_in(login)
                machine.wait_for_log(f"PPPoE address {MACHINE_ADDRESS}\n", LOGIN_SECONDS)
                machine.wait_for_log(f"PPPoE name server {NAME_SERVERS[0]}\n")
                # The machine's IP stack sends nothing through the session, so looking up the update server fails.
                self.wait_for_dialog(MESSAGE_PANEL)
                machine.screenshot(f"pppoe_{login}_message")
                concentrator.wait_for(f"session up: ppp0 local {LOCAL_ADDRESS} remote {MACHINE_ADDRESS}")
                concentrator.wait_for(LOGGED_IN[login])
                # pppd acknowledged the machine's request for the addresses that its options give.
                self.assertRegex(concentrator.login_output(), re.escape("sent [IPCP ConfAck id=") + r"0x\w+ " + re.escape(
                    f"<addr {MACHINE_ADDRESS}> <ms-dns1 {NAME_SERVERS[0]}> <ms-dns2 {NAME_SERVERS[1]}>]"))
                # The echo replies carry the magic number that pppd acknowledged.
                acknowledged = re.findall(r"sent \[LCP ConfAck id=0x\w+ <mru \d+> <magic (0x\w+)>\]",
                                          concentrator.login_output())
                echoed = re.findall(r"rcvd \[LCP EchoRep id=0x\w+ magic=(0x\w+)\]", concentrator.login_output())
                self.assertTrue(acknowledged and echoed, "pppd logged no acknowledged number or no echo reply")
                self.assertEqual(set(echoed), {acknowledged[-1]})
                self.next_login(login)

        # This one runs no IP, and the machine's IPCP meets a Protocol-Reject, after which it gives up at once.
        self.log_in("no-ip")
        machine.wait_for_log("IPCP_FAIL\n", LOGIN_SECONDS)
        self.wait_for_dialog(MESSAGE_PANEL)
        concentrator.wait_for("Protocol-Reject for 'IPv6 Control Protocol' (0x8057) received")
        self.assertEqual(concentrator.login_output().count("Unsupported protocol 'Internet Protocol Control Protocol'"),
                         1, "the machine sent IPCP again after the reject")
        self.next_login("no-ip")

        # This one starts no pppd, so the machine's LCP waits. Meanwhile the session is stopped, and the concentrator's
        # PADT ends the bring-up at once.
        self.log_in("held")
        machine.wait_for_log("!!PPP LCP Configure Request!!\n", LOGIN_SECONDS)
        concentrator.wait_for("Session 1 created")
        concentrator.next_login()
        machine.wait_for_log("PPPOE session ended by the concentrator\n")
        self.wait_for_dialog(MESSAGE_PANEL)
        machine.screenshot("pppoe_ended_message")
        concentrator.wait_for("ended held")
        self.assertNotIn("PPPOE PADT", machine.log()[machine.log().rindex("PPPOE Session Phase start"):],
                         "the machine answered the end of the session with a PADT of its own")
        self.assertNotIn("Rcvd Code-Reject", concentrator.output())
