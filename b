/proc/3941/task/3941 mrlsynch 38713140 47836178 123
/proc/3941/task/3942 Thread (pooled) 418224 771313 6
/proc/3941/task/3943 Thread (pooled) 250152 856274 15
/proc/3941/task/3944 Thread (pooled) 166774 4341928 10
