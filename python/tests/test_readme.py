"""The README's example test, run against a stand-in agent that answers a steering
request with a BTM report."""

import re

import pytest

import corvex
from support import ROOT


def _example():
    python_section = (ROOT / "README.md").read_text().split("\n## Python\n", 1)[1]
    return re.search(r"```python\n(.*?)```", python_section, re.S).group(1)


class Agent:
    def __init__(self, status):
        self.status = status
        self.requests = []

    def send(self, frames):
        assert len(frames) == 1
        self.requests.append(corvex.decode_cmdu(frames[0]))

    def receive(self, name):
        [request] = self.requests[-1]["tlvs"]
        report = {"tlv_type": 0x9C, "bssid": request["bssid"],
                  "sta_mac_addr": request["steering_req_macs"][0]["addr"],
                  "status_code": self.status}
        if self.status:
            report["target_bssid"] = "00:00:00:00:00:00"
        [frame] = corvex.encode_cmdu({"message_type": corvex.cmdu_type(name), "mid": 1,
                                      "tlvs": [report]})
        return frame


@pytest.fixture
def example():
    namespace = {}
    exec(compile(_example(), "README.md", "exec"), namespace)
    return namespace["test_the_agent_steers_the_station"]


def test_the_example_passes_for_an_agent_that_steers(example):
    agent = Agent(status=0)
    example(agent)
    assert agent.requests[0]["message_name"] == "CMDU_CLIENT_STEERING_REQUEST"


def test_the_example_fails_for_an_agent_that_refuses(example):
    with pytest.raises(AssertionError):
        example(Agent(status=1))
