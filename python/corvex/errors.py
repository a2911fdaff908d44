"""The exceptions of the package: each carries the codec's own reason as its message."""


class Error(Exception):
    """Anything corvex refuses."""


class DecodeError(Error, ValueError):
    """Bytes that are not the TLV or message they are meant to be."""


class EncodeError(Error, ValueError):
    """A dict that does not describe a TLV or message that can be sent."""


class CaptureError(Error, ValueError):
    """A file that is not a readable pcap or pcapng capture."""
