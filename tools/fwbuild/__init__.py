"""The compilers that turn the firmware's readable sources into its binary tables."""
