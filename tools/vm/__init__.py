"""The virtual machine: its disks, its state folder and its QEMU command."""
